/*
 * Checks how character declarations are read from JSON into the cast. A table of broken
 * declarations runs through one parameterised test, where each text must give exactly one problem
 * with the right file, pointer and wording. A further test loads a valid file with a built-in
 * character and a new one. The cast is shared by the whole process, so the tests clear it before
 * parsing and again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Cast.h"

namespace {

struct CastCase {
    const char* name;
    const char* text;
    const char* pointer;
    // A fragment that the reported sentence must contain, so the rest of the wording can change
    // freely.
    const char* message;
};

// Each text is valid apart from the one slip it is named for, since the test accepts a single
// problem. That is why the Mira with a misplaced skeleton still has a nameKey, which a new
// character needs, while Vanessa can go without.
const CastCase kCastCases[] = {
    {"no name", R"({"characters": [{"skeleton": "Skeletons/X.json"}]})", "/characters/0/name", "a character needs a name"},
    {"name with a space", R"({"characters": [{"name": "Old Tom", "skeleton": "Skeletons/Old Tom.json", "nameKey": ""}]})",
     "/characters/0/name", "letters, digits and underscores"},
    {"skeleton elsewhere", R"({"characters": [{"name": "Mira", "skeleton": "Art/Mira.json", "nameKey": "mira"}]})",
     "/characters/0/skeleton", "the skeleton of Mira is Skeletons/Mira.json, not \"Art/Mira.json\""},
    {"new character without a name key", R"({"characters": [{"name": "Mira", "skeleton": "Skeletons/Mira.json"}]})",
     "/characters/0/nameKey", "a new character needs nameKey"},
    {"second heroine", R"({"characters": [{"name": "Dimitriy", "skeleton": "Skeletons/Dimitriy.json", "heroine": true}]})",
     "/characters/0/heroine", "the heroine is Velmora"},
    {"unknown field", R"({"characters": [{"name": "Vanessa", "skeleton": "Skeletons/Vanessa.json", "colour": 1}]})",
     "/characters/0/colour", "unknown field \"colour\""},
    {"declared twice", R"({"characters": [{"name": "Vanessa", "skeleton": "Skeletons/Vanessa.json"},
                                          {"name": "Vanessa", "skeleton": "Skeletons/Vanessa.json"}]})",
     "/characters/1/name", "declared already in Characters/C.json: /characters/0"},
    {"not a list", R"({"characters": {}})", "/characters", "expected a list of characters"},
};

class CastErrors : public ::testing::TestWithParam<CastCase> {
protected:
    // Runs after failed cases too, so characters from one case cannot show up as already declared
    // in the next.
    void TearDown() override { Cast::Clear(); }
};

TEST_P(CastErrors, NameTheFileAndPlace) {
    const CastCase& c = GetParam();
    Cast::Clear();
    std::vector<ContentProblem> problems;
    Cast::Parse(c.text, "Characters/C.json", problems);
    // The list may be empty when this fails, so the message checks for that before reading the
    // first problem.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0].ToString());
    EXPECT_EQ(problems[0].file, "Characters/C.json");
    EXPECT_EQ(problems[0].pointer, c.pointer);
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
}

INSTANTIATE_TEST_SUITE_P(Cast, CastErrors, ::testing::ValuesIn(kCastCases),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "not a list" becomes "not_a_list". The names must also
                             // stay distinct.
                             std::string n = info.param.name;
                             for (char& ch : n) if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(CastTest, ANewCharacterIsDeclaredWithItsNameKeyAndBuiltInOnesKeepTheirNumbers) {
    Cast::Clear();
    std::vector<ContentProblem> problems;
    Cast::Parse(R"({"characters": [{"name": "Dimitriy", "skeleton": "Skeletons/Dimitriy.json"},
                                   {"name": "Mira", "skeleton": "Skeletons/Mira.json", "nameKey": "mira"}]})",
                "Characters/C.json", problems);
    ASSERT_TRUE(problems.empty()) << problems[0].ToString();
    ConstantKeys::Characters mira{};
    // Once declared, a new name parses to a value like the built-in names do, but IsBuiltIn tells
    // the two apart.
    ASSERT_TRUE(ConstantKeys::TryParse("Mira", mira));
    EXPECT_FALSE(ConstantKeys::IsBuiltIn(mira));
    const CharacterDeclaration* declared = Cast::Find(mira);
    ASSERT_NE(declared, nullptr);
    EXPECT_EQ(declared->nameKey, "mira");
    EXPECT_EQ(Cast::Find(ConstantKeys::Characters::Dimitriy)->value, ConstantKeys::Characters::Dimitriy);
    // Dimitriy is declared without a nameKey, which is allowed for a built-in character and leaves
    // the existing key in force.
    EXPECT_FALSE(Cast::Find(ConstantKeys::Characters::Dimitriy)->hasNameKey) << "the built-in name key stays";
    Cast::Clear();
}

}  // namespace
