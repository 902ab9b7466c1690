#pragma once
// The comma-separated dialect of the localization sheets:
// - lines end at a line feed only (a carriage return stays in the last cell);
// - a cell that starts with a double quote is quoted: commas and line ends are part of
//   it (a line end as one line feed) until a closing quote; a doubled quote there is one
//   quote, any other character after the closing quote is kept and the cell stays quoted;
// - a double quote inside an unquoted cell is an ordinary character;
// - a comma at the end of a line gives a last, empty cell; an empty line a row with no cells;
// - text ending inside a quoted cell still keeps that cell and its row.
#include <string>
#include <string_view>
#include <vector>

namespace tovrik {

class LocalizationSheet {
public:
    using Row = std::vector<std::string>;
    static std::vector<Row> ParseRows(std::string_view text);
};

}  // namespace tovrik
