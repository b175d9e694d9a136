/*
 * Checks the CSV parser on texts it must read and texts it must refuse. Rows are compared together
 * with the line each starts on, because quoted fields may span lines and empty lines give no row,
 * so line and row numbers drift apart. A refusal must give the line and leave the caller's rows
 * untouched.
 */
#include "platform/store/Csv.h"

#include <gtest/gtest.h>

using platform::Csv;

namespace {

using Fields = std::vector<std::string>;

struct GoodCase {
    const char* name;
    std::string text;
    std::vector<std::pair<size_t, Fields>> rows;  // line and fields
};

class CsvGoodTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(CsvGoodTest, ReadsRowsWithTheLineEachStartsOn) {
    std::vector<Csv::Row> rows;
    auto error = Csv::Parse(GetParam().text, rows);
    ASSERT_FALSE(error) << error->line << ": " << error->what;
    ASSERT_EQ(rows.size(), GetParam().rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].line, GetParam().rows[i].first) << "row " << i;
        EXPECT_EQ(rows[i].fields, GetParam().rows[i].second) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvGoodTest,
    ::testing::Values(
        GoodCase{"Plain", "a,b\nc,d\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        GoodCase{"NoFinalLineBreak", "a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        GoodCase{"EmptyFieldsAndTrailingComma", ",x,\n,", {{1, {"", "x", ""}}, {2, {"", ""}}}},
        GoodCase{"QuotedCommasQuotesAndBreaks", "\"a,b\",\"say \"\"hi\"\"\",\"one\r\ntwo\nthree\"\nnext,row\n",
                 {{1, {"a,b", "say \"hi\"", "one\ntwo\nthree"}}, {4, {"next", "row"}}}},
        GoodCase{"BlanksAroundFieldsAreDropped", "  a\t, \"b \" ,c  \n", {{1, {"a", "b ", "c"}}}},
        GoodCase{"EmptyLinesAreNoRows", "\n\r\na\n\n\nb\n", {{3, {"a"}}, {6, {"b"}}}},
        GoodCase{"LoneCarriageReturnsEndRows", "a\rb\r\nc", {{1, {"a"}}, {2, {"b"}}, {3, {"c"}}}},
        GoodCase{"EmptyQuotedField", "\"\",\"\"\n", {{1, {"", ""}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvTest, MalformedTextIsRefusedWithTheLineAndKeepsNothing) {
    struct Case {
        std::string text;
        size_t line;
        const char* what;
    };
    // For a quote that is not closed the line is where it opens, 2 in the third case, not 4 where
    // the text ends.
    const Case cases[] = {
        {"a,b\nc,d\"e\n", 2, "stray quote"},
        {"a\n\"b\"c\n", 2, "stray text after a closing quote"},
        {"a\nb,\"c\nd\ne", 2, "not closed"},
        {"\"", 1, "not closed"},
    };
    for (const Case& c : cases) {
        std::vector<Csv::Row> rows{{9, {"kept?"}}};
        auto error = Csv::Parse(c.text, rows);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_NE(error->what.find(c.what), std::string::npos) << error->what;
        EXPECT_EQ(rows.size(), 1u) << "the rows given are left as they were";
    }
}

}  // namespace
