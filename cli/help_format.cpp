// kestrum-cli's help layout; see the header.
#include "cli/help_format.h"

#include <algorithm>
#include <sstream>

namespace kestrum::cli {

namespace {

// Where descriptions start, after the names of options and commands.
constexpr std::size_t kNameColumn = 30;
// The narrowest a description's column gets, however narrow the terminal.
constexpr std::size_t kLeastTextWidth = 30;

class KestrumFormatter : public CLI::Formatter {
 public:
  explicit KestrumFormatter(std::size_t width) : width_(width) {
    column_width(kNameColumn);
    label("SUBCOMMAND", "COMMAND");
    label("Subcommands", "Commands");
  }

  std::string make_option_name(const CLI::Option* opt, bool positional) const override {
    if (positional) return opt->get_name(true, false);
    std::string names = opt->get_name(false, true);
    for (std::size_t at = names.find(','); at != std::string::npos; at = names.find(',', at + 2))
      names.replace(at, 1, ", ");
    return names;
  }
  // Arguments appear by their names only; options keep the name of their value.
  std::string make_option_opts(const CLI::Option* opt) const override {
    if (opt->get_positional() || opt->get_type_size() == 0) return "";
    return " " + opt->get_type_name();
  }
  // A positional's option text, when it has one, is how usage lines show it.
  std::string make_option_usage(const CLI::Option* opt) const override {
    if (!opt->get_option_text().empty()) return opt->get_option_text();
    return CLI::Formatter::make_option_usage(opt);
  }
  std::string make_option(const CLI::Option* opt, bool positional) const override {
    return Entry(make_option_name(opt, positional) + make_option_opts(opt), make_option_desc(opt));
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    return Entry(sub->get_display_name(true), sub->get_description());
  }
  std::string make_description(const CLI::App* app) const override {
    const std::string text = app->get_description();
    return text.empty() ? "" : WrapText(text, width_, 0) + "\n";
  }
  // Lines that start with a space (examples, lists) stand as they are.
  std::string make_footer(const CLI::App* app) const override {
    std::istringstream lines(app->get_footer());
    std::string out;
    for (std::string line; std::getline(lines, line);)
      out += (line.empty() || line[0] == ' ' ? line : WrapText(line, width_, 0)) + "\n";
    return out;
  }

 private:
  // "  NAME   description", the description wrapped in its column.
  std::string Entry(const std::string& name, const std::string& description) const {
    std::string out = "  " + name;
    if (description.empty()) return out + "\n";
    if (out.size() + 2 > kNameColumn)  // at least two spaces before the description
      out += "\n" + std::string(kNameColumn, ' ');
    else
      out += std::string(kNameColumn - out.size(), ' ');
    const std::size_t textWidth =
        std::max(width_ > kNameColumn ? width_ - kNameColumn : 0, kLeastTextWidth);
    std::string text = WrapText(description, textWidth, 0);
    for (std::size_t at = text.find('\n'); at != std::string::npos;
         at = text.find('\n', at + 1 + kNameColumn))
      text.insert(at + 1, kNameColumn, ' ');
    return out + text + "\n";
  }

  std::size_t width_;
};

}  // namespace

void UseKestrumHelp(CLI::App& app, std::size_t width) {
  app.formatter(std::make_shared<KestrumFormatter>(width));
}

std::string WrapText(const std::string& text, std::size_t width, std::size_t indent) {
  std::string out;
  std::istringstream paragraphs(text);
  bool firstLine = true;
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    std::istringstream words(paragraph);
    std::size_t column = 0;
    bool lineStart = true;
    auto breakLine = [&] {
      if (!firstLine) out += "\n" + std::string(indent, ' ');
      column = firstLine ? 0 : indent;
      firstLine = false;
      lineStart = true;
    };
    breakLine();
    for (std::string word; words >> word;) {
      if (!lineStart && column + 1 + word.size() > width) breakLine();
      if (!lineStart) {
        out += ' ';
        ++column;
      }
      out += word;
      column += word.size();
      lineStart = false;
    }
  }
  return out;
}

}  // namespace kestrum::cli
