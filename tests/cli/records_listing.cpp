// Prints the program's records, one a line, tab-separated, for the test that
// holds the help texts, completions and README to them:
//   format  ARG  NAME  EXTENSIONS (batch first)  OPTIONS
//   kind    ID   NAME
//   picture NAME read|refused
#include <iostream>
#include <string>

#include "formats/table_format.h"
#include "generation/table_kind.h"
#include "picture/decoders.h"

int main() {
  using namespace kestrum;
  for (const formats::FormatRecord& r : formats::TableFormats()) {
    std::string extensions, options;
    for (const char* e : r.extensions)
      extensions += (extensions.empty() ? "" : " ") + std::string(e);
    for (const formats::FormatOptionRecord& o : formats::FormatOptions())
      if (r.Takes(o.option)) options += (options.empty() ? "" : " ") + std::string(o.flag);
    std::cout << "format\t" << r.arg << "\t" << r.name << "\t" << extensions << "\t" << options
              << "\n";
  }
  for (const TableKind& kind : TableKinds())
    std::cout << "kind\t" << kind.id << "\t" << kind.name << "\n";
  for (const PictureDecoder* d : PictureDecoders())
    std::cout << "picture\t" << d->name << "\t" << (d->decode ? "read" : "refused") << "\n";
  return std::cout.flush() ? 0 : 1;
}
