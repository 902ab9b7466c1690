/*
 * Splits sheet text into rows of cells, walking line by line and, within a line, character by
 * character through three quoting modes. The row, cell and mode outlive a line so that a quoted
 * cell can run on over several lines; they are reset only when a new row begins.
 */
#include "framework/localization/LocalizationSheet.h"

namespace tovrik {

std::vector<LocalizationSheet::Row> LocalizationSheet::ParseRows(std::string_view text) {
    enum class Mode { Unquoted, Quoted, AfterQuote };

    std::vector<Row> rows;
    Row row;
    std::string cell;
    Mode mode = Mode::Unquoted;
    bool cellStart = true;
    bool continuing = false;  // the previous line ended inside a quoted cell

    size_t lineStart = 0;
    // The <= gives the text after the last line feed a turn even when it is empty: "a\n" gives a
    // row with one cell and then a row with none, and an empty text gives one row with none.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        // An empty line inside a quoted cell skips this block and only adds its line feed to the
        // cell.
        if (!continuing) {
            row.clear();
            cell.clear();
            mode = Mode::Unquoted;
            cellStart = true;
            if (line.empty()) {
                rows.emplace_back();
                continue;
            }
        }

        // For "a""b",c the first quote opens the cell, the next two add one quote, the fourth
        // closes it and the comma stores a"b.
        for (char c : line) {
            if (cellStart) {
                cellStart = false;
                if (c == '"') {
                    mode = Mode::Quoted;
                    continue;
                }
                mode = Mode::Unquoted;
            }
            switch (mode) {
                case Mode::Unquoted:
                    if (c == ',') {
                        row.push_back(std::move(cell));
                        cell.clear();
                        cellStart = true;
                    } else {
                        cell += c;
                    }
                    break;
                case Mode::Quoted:
                    if (c == '"')
                        mode = Mode::AfterQuote;
                    else
                        cell += c;
                    break;
                case Mode::AfterQuote:
                    if (c == ',') {
                        row.push_back(std::move(cell));
                        cell.clear();
                        cellStart = true;
                        mode = Mode::Unquoted;
                    } else {
                        cell += c;  // a doubled quote gives one quote; anything else stays too
                        mode = Mode::Quoted;
                    }
                    break;
            }
        }

        // Mode AfterQuote at the line's end means the cell was closed, so only a cell still in
        // Quoted runs on.
        if (!cellStart && mode == Mode::Quoted) {
            if (lineEnd == text.size()) {
                row.push_back(std::move(cell));  // the text ended inside a quoted cell
                rows.push_back(std::move(row));
                break;
            }
            cell += '\n';
            continuing = true;
            continue;
        }
        continuing = false;
        row.push_back(std::move(cell));
        cell.clear();
        rows.push_back(std::move(row));
        row.clear();
    }
    return rows;
}

}  // namespace tovrik
