#include "platform/store/Csv.h"

#include "platform/store/Utf8.h"

namespace platform {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

constexpr size_t kLongField = size_t{64} << 10;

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
    auto error = Read(text, [&](Row& row) -> std::optional<Error> {
        out.push_back(std::move(row));
        return std::nullopt;
    });
    if (error) return error;
    rows = std::move(out);
    return std::nullopt;
}

std::optional<Csv::Error> Csv::Read(std::string_view text, const RowHandler& onRow, bool utf8) {
    Row row;
    size_t line = 1;
    size_t pos = 0;
    const size_t n = text.size();
    bool rowOpen = false;  // something of the current row has been read

    // Every byte of a field is in one of these runs, and a run ends at an ASCII byte, so
    // checking runs checks the whole text.
    auto badText = [&](size_t from, size_t to) { return utf8 && !Utf8::Valid(text.substr(from, to - from)); };
    const auto notUtf8 = [&] { return Error{line, "not valid UTF-8", true}; };
    // The strings of the last row are written over, so a table of many rows takes its room once.
    size_t count = 0;
    auto nextField = [&]() -> std::string& {
        if (count < row.fields.size()) {
            row.fields[count].clear();
            return row.fields[count];
        }
        return row.fields.emplace_back();
    };
    auto endRow = [&]() -> std::optional<Error> {
        std::optional<Error> error;
        if (rowOpen) {
            row.fields.resize(count);
            error = onRow(row);
        }
        count = 0;
        rowOpen = false;
        return error;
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
        std::string& field = nextField();
        if (pos < n && text[pos] == '"') {
            const size_t quoteLine = line;
            ++pos;
            for (;;) {
                // Copy runs without quotes or carriage returns in one go.
                size_t stop = FindQuoteOrBreak(text, pos, false);
                if (badText(pos, stop)) return notUtf8();
                if (stop == n) {
                    return Error{quoteLine, "a quoted field is not closed: it runs to the end of the file"};
                }
                // A long text takes room for the rest of the file once instead of growing step by
                // step; only the part written is ever touched.
                if (field.size() >= kLongField && field.capacity() - field.size() < stop - pos)
                    field.reserve(field.size() + (n - pos));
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
            if (badText(pos, stop)) return notUtf8();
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
        ++count;
        rowOpen = true;
        if (pos < n && text[pos] == ',') {
            ++pos;
            // A comma at the very end of the text still leaves an empty last field.
            if (pos >= n) {
                nextField();
                ++count;
            }
            continue;
        }
        lineBreak();
        if (auto error = endRow()) return error;
    }
    return endRow();
}

}  // namespace platform
