#include "platform/store/Csv.h"

namespace platform {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The first quote or line break from `pos` (n when none); a plain loop, which the compiler
// keeps tight, where find_first_of compares every byte against a set.
size_t FindQuoteOrBreak(std::string_view text, size_t pos, bool comma) {
    const char* p = text.data();
    const size_t n = text.size();
    for (; pos < n; ++pos) {
        const char c = p[pos];
        if (c == '"' || c == '\n' || c == '\r' || (comma && c == ',')) return pos;
    }
    return n;
}

}  // namespace

std::optional<Csv::Error> Csv::Parse(std::string_view text, std::vector<Row>& rows) {
    std::vector<Row> out;
    Row row;
    size_t line = 1;
    size_t pos = 0;
    const size_t n = text.size();
    bool rowOpen = false;  // something of the current row has been read

    auto endRow = [&] {
        if (rowOpen) out.push_back(std::move(row));
        row = Row{};
        rowOpen = false;
    };
    // Steps over a line break at `pos`, if there is one; true when it did.
    auto lineBreak = [&]() {
        if (pos >= n) return false;
        if (text[pos] == '\n') { ++pos; ++line; return true; }
        if (text[pos] == '\r') {
            ++pos;
            if (pos < n && text[pos] == '\n') ++pos;
            ++line;
            return true;
        }
        return false;
    };

    while (pos < n) {
        // The start of a field.
        if (!rowOpen) row.line = line;
        size_t start = pos;
        while (pos < n && Blank(text[pos])) ++pos;
        std::string field;
        if (pos < n && text[pos] == '"') {
            const size_t quoteLine = line;
            ++pos;
            // The closing quote first, so a long text is copied into room taken once.
            size_t close = pos;
            for (;;) {
                close = text.find('"', close);
                if (close == std::string_view::npos || close + 1 >= n || text[close + 1] != '"') break;
                close += 2;
            }
            if (close != std::string_view::npos) field.reserve(close - pos);
            for (;;) {
                // Copy runs without quotes or carriage returns in one go.
                size_t stop = FindQuoteOrBreak(text, pos, false);
                if (stop == n) {
                    return Error{quoteLine, "a quoted field is not closed: it runs to the end of the file"};
                }
                field.append(text.data() + pos, stop - pos);
                pos = stop;
                const char c = text[pos];
                if (c == '\n') { field += '\n'; ++pos; ++line; continue; }
                if (c == '\r') {
                    ++pos;
                    if (pos < n && text[pos] == '\n') ++pos;
                    field += '\n';
                    ++line;
                    continue;
                }
                // A quote: doubled, it stands for itself; single, it closes the field.
                if (pos + 1 < n && text[pos + 1] == '"') { field += '"'; pos += 2; continue; }
                ++pos;
                break;
            }
            while (pos < n && Blank(text[pos])) ++pos;
            if (pos < n && text[pos] != ',' && text[pos] != '\n' && text[pos] != '\r')
                return Error{line, "stray text after a closing quote; a quote inside a field must be doubled and the field quoted"};
        } else {
            const size_t stop = FindQuoteOrBreak(text, pos, true);
            if (stop < n && text[stop] == '"')
                return Error{line, "stray quote in an unquoted field; a quote inside a field must be doubled and the field quoted"};
            size_t end = stop;
            while (end > pos && Blank(text[end - 1])) --end;
            field.assign(text.data() + pos, end - pos);
            pos = stop;
            // A line with nothing on it at all is no row.
            if (!rowOpen && start == pos && (pos >= n || text[pos] != ',')) {
                lineBreak();
                continue;
            }
        }
        row.fields.push_back(std::move(field));
        rowOpen = true;
        if (pos < n && text[pos] == ',') {
            ++pos;
            // A comma at the very end of the text still leaves an empty last field.
            if (pos >= n) row.fields.emplace_back();
            continue;
        }
        lineBreak();
        endRow();
    }
    endRow();
    rows = std::move(out);
    return std::nullopt;
}

}  // namespace platform
