// A table file read in any of the formats, told by its content: for
// --onto, info and compare.
#pragma once

#include <string>
#include <vector>

#include "cli/table_at.h"
#include "formats/memory_image.h"
#include "formats/table_format.h"
#include "io/file_system.h"

namespace kestrum::cli {

enum class TableInput {
  kRead,       // *decoded holds the file's bytes and format
  kFailed,     // the file could not be read, or holds no table where asked: *error says why
  kMalformed,  // a format refused it at a line: *error is "FILE:LINE: error: TEXT" whole
  kNotATable,  // neither a table file's length nor any format's text: the caller says so
};

// Reads path ("-": standard input) and decodes it; from a firmware image
// (hex with other data, ELF) the table as request says. *input keeps the
// name and the length for the caller's own refusal of kNotATable; a binary
// table file's bytes move from input->bytes into *decoded.
TableInput ReadTableFile(FileSystem& files, const std::string& path,
                         const formats::TableRequest& request, Input* input,
                         formats::Decoded* decoded, std::string* error);

// The request of a command that takes tables of sizes, with --at's value.
formats::TableRequest RequestFor(const std::vector<std::size_t>& sizes, const TableAt& at);

// The format's name and what its record says a description shows: "binary",
// "Intel HEX at 0x00010000", "C array tables", "S-records at 0x00000000, header \"Table 0\"".
std::string FormatDescription(const formats::Decoded& decoded);

// The text formats as help texts name them: "a C header, Intel HEX or
// Motorola S-records".
std::string TextFormatsNamed();

// "NAME holds N bytes (DESCRIPTION)": a table file read in a format, whose
// bytes are of no length the command takes.
std::string HoldsText(const std::string& name, const formats::Decoded& decoded);

}  // namespace kestrum::cli
