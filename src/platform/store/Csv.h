#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Comma-separated rows as spreadsheets write them: a field may be quoted, and a quoted field
// may hold commas, line breaks and doubled quotes. Rows end at LF, CRLF or a lone CR; a CRLF
// inside a quoted field is kept as LF. Spaces and tabs around a field are dropped unless they
// are inside its quotes. A quote anywhere else is an error, as is a quote never closed. Reading
// is linear in the length of the text.
class Csv {
public:
    struct Row {
        size_t line = 0;  // where the row starts, from 1
        std::vector<std::string> fields;
    };
    struct Error {
        size_t line = 0;
        std::string what;
    };
    // The rows of `text`; a line with nothing on it is no row. Nothing is returned in `rows`
    // when the text is malformed.
    static std::optional<Error> Parse(std::string_view text, std::vector<Row>& rows);
};

}  // namespace platform
