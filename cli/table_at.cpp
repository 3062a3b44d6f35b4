// --at; see the header.
#include "cli/table_at.h"

#include <cctype>

#include "cli/address_option.h"

namespace kestrum::cli {

// The callback keeps this, so the object has to outlive the command's parse. A bad value is only
// noted in error_; the command must look at UsageError before it uses at().
void TableAtOption::Define(CLI::App& command, const std::string& which) {
  command
      .add_option_function<std::string>(
          "--at",
          [this](const std::string& value) {
            // Both results start afresh, so a section from one value never stands beside an
            // address from another.
            at_ = {};
            error_.clear();
            // An empty value becomes a space, which falls through to the refusal; the cast keeps
            // bytes above 0x7F within isdigit's range.
            const auto first = static_cast<unsigned char>(value.empty() ? ' ' : value[0]);
            if (std::isdigit(first)) {
              std::uint32_t address = 0;
              error_ = WhyNotAddress("--at", value, &address);
              at_.address = address;
            } else if (first == '.' || std::isalpha(first) || first == '_') {
              at_.section = value;
            } else {
              error_ = "--at '" + value + "' is no address and no section name";
            }
          },
          "where " + which +
              " holds the table, when it holds more (a firmware image): its address (0x and "
              "hexadecimal digits, or decimal without a leading zero) in Intel HEX, S-records or "
              "an ELF file's loaded segments, or the name of an ELF section")
      ->type_name("ADDR|SECTION");
}

}  // namespace kestrum::cli
