// Intelligent weapons: the order of the draws, the rules of each roll, the sheet, and the
// run to the screen and to a file.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "flow/program.h"
#include "flow/program_state.h"
#include "items/weapon_roll.h"
#include "items/item_output.h"
#include "items/item_tables.h"
#include "items/weapon_run.h"
#include "items/weapon_sheet.h"
#include "core/random_source.h"
#include "core/run_error.h"
#include "screen/screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

// Built by appending: "W" + std::to_string(...) sets off GCC 12's false -Wrestrict at -O3.
std::string Line(int table, int k) {
    std::string line = "W";
    line += std::to_string(table);
    line += "-";
    line += std::to_string(k);
    return line;
}

// Weapon tables whose line k of Table3N reads "W3N-k", so a test sees which line was read;
// with a `minLength`, each line goes on ("W3N-k and more of W3N-k ...") to at least that.
void WriteWeaponFixtureTables(std::size_t minLength = 0) {
    for (int table = 32; table <= 37; ++table) {
        std::vector<std::string> lines;
        for (int k = 1; k <= 20; ++k) {
            std::string line = Line(table, k);
            while (line.size() < minLength) line += " and more of " + Line(table, k);
            lines.push_back(line);
        }
        WriteTableFile(TableName(table), lines);
    }
}


// The weapon the rules say a seed must give, worked out here draw by draw in the order
// the game master's rules set down, independently of the program's code.
struct ExpectedWeapon {
    std::string weapon;
    int bonus = 0;
    int intelligence = 0;
    std::vector<std::string> languages, abilities;
    std::string alignment, power, purpose, purposePower;
    int ego = 0;
    bool rerolled = false;   // a repeated line had to be rolled again
    bool redirected = false;
    std::uint32_t seedAfter = 0;
};

ExpectedWeapon Replay(std::uint32_t seed) {
    static const char* const suffix[21] = {"", " -1", " -1", " +1", " +1", " +1", " +1", " +1",
                                           " +1", " +1", " +1", " +2", " +2", " +2", " +2",
                                           " +3", " +3", " +3", " +4", " +4", " +5"};
    static const int bonusOf[21] = {0, -1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5};
    ExpectedWeapon w;
    RandomSeed = seed;
    auto d = [](int n) { return RandomBelow(n) + 1; };
    auto distinct = [&](int table, int count) {
        std::vector<std::string> lines;
        std::set<int> taken;
        while (static_cast<int>(lines.size()) < count) {
            int k = d(20);
            if (taken.count(k)) {
                w.rerolled = true;
                continue;
            }
            taken.insert(k);
            lines.push_back(Line(table, k));
        }
        return lines;
    };

    int table = RandomBelow(2) + 25;
    d(20);  // the armour suffix is rolled for every item
    int weaponSuffix = d(20);
    int line = d(20);
    if (line == 20) {
        int special = RandomBelow(4) + 28;
        line = d(20);
        w.weapon = FixtureLine(special, line);
        w.redirected = true;
    } else {
        w.weapon = FixtureLine(table, line) + suffix[weaponSuffix];
        w.bonus = bonusOf[weaponSuffix];
    }
    w.intelligence = d(6) + 11;
    int languages = 0;
    if (w.intelligence >= 14) {
        int d6 = d(6);
        languages = d6 <= 3 ? 0 : d6 <= 5 ? 1 : 2;
        w.languages = distinct(33, languages);
    }
    w.alignment = Line(32, d(20));
    int abilities = w.intelligence == 12 ? 1 : w.intelligence <= 14 ? 2 : 3;
    w.abilities = distinct(34, abilities);
    if (w.intelligence >= 16) w.power = Line(35, d(20));
    bool purpose = w.intelligence == 17 || d(10) == 10;
    if (purpose) {
        w.purpose = Line(36, d(20));
        w.purposePower = Line(37, d(20));
    }
    w.ego = abilities + (w.power.empty() ? 0 : 2) + (purpose ? 4 : 0) + languages +
            (w.intelligence == 17 ? 3 : 0) + (w.bonus > 0 ? w.bonus : 0);
    w.seedAfter = RandomSeed;
    RandomSeed = seed;
    return w;
}

class WeaponTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartGenerationTest(1);
        WriteWeaponFixtureTables();
    }
    void TearDown() override { EndGenerationTest(); }
};

TEST_F(WeaponTest, EveryDrawInItsOrderOverManySeeds) {
    std::set<int> intelligences;
    int rerolls = 0, redirects = 0, cursed = 0, purposes = 0;
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        ExpectedWeapon expected = Replay(seed * 2654435761u);
        RandomSeed = seed * 2654435761u;
        RecordedDraws.on = true;
        RecordedDraws.count = 0;
        RollIntelligentWeapon();
        RecordedDraws.on = false;
        const IntelligentWeaponRecord& weapon = IntelligentWeapon;
        ASSERT_EQ(TextView(weapon.text), expected.weapon) << seed;
        // The weapon's record holds every draw the random source made, and its item roll.
        ASSERT_EQ(WeaponRoll.draws.size(), static_cast<std::size_t>(RecordedDraws.count)) << seed;
        for (std::size_t i = 0; i < WeaponRoll.draws.size(); ++i) {
            ASSERT_EQ(WeaponRoll.draws[i].die, RecordedDraws.draws[i].range) << seed << " draw " << i;
            ASSERT_EQ(WeaponRoll.draws[i].roll, RecordedDraws.draws[i].result + 1) << seed << " draw " << i;
        }
        ASSERT_EQ(WeaponRoll.tableChoice.roll + 24, WeaponRoll.item.chosenTable) << seed;
        ASSERT_EQ(WeaponRoll.item.drawCount, ItemRoll.drawCount) << seed;
        // Each draw named by what it decided: as many of each as the weapon shows, and a
        // line rolled again only among languages and abilities.
        auto drawsOf = [](WeaponDrawRole role) {
            int count = 0;
            for (const WeaponDraw& draw : WeaponRoll.draws) count += draw.role == role;
            return count;
        };
        ASSERT_EQ(WeaponRoll.draws.front().role, WeaponDrawTable) << seed;
        ASSERT_EQ(drawsOf(WeaponDrawTable), 1) << seed;
        ASSERT_EQ(drawsOf(WeaponDrawItem), WeaponRoll.item.drawCount) << seed;
        ASSERT_EQ(drawsOf(WeaponDrawIntelligence), 1) << seed;
        ASSERT_EQ(drawsOf(WeaponDrawLanguageCount), weapon.communication == CommunicatesBySpeech ? 1 : 0) << seed;
        ASSERT_GE(drawsOf(WeaponDrawLanguage), weapon.languagesBeyondCommon) << seed;
        ASSERT_EQ(drawsOf(WeaponDrawAlignment), 1) << seed;
        ASSERT_GE(drawsOf(WeaponDrawAbility), weapon.abilityCount) << seed;
        ASSERT_EQ(drawsOf(WeaponDrawPower), weapon.hasExtraordinaryPower ? 1 : 0) << seed;
        ASSERT_EQ(drawsOf(WeaponDrawPurposeChance), weapon.intelligence < 17 ? 1 : 0) << seed;
        ASSERT_EQ(drawsOf(WeaponDrawPurpose), weapon.hasSpecialPurpose ? 1 : 0) << seed;
        ASSERT_EQ(drawsOf(WeaponDrawPurposePower), weapon.hasSpecialPurpose ? 1 : 0) << seed;
        ASSERT_EQ(drawsOf(WeaponDrawLanguage) + drawsOf(WeaponDrawAbility) >
                      weapon.languagesBeyondCommon + weapon.abilityCount,
                  expected.rerolled)
            << seed;
        ASSERT_EQ(TextView(WeaponRoll.item.fileName), TextView(TableFileName)) << seed;
        ASSERT_EQ(weapon.intelligence, expected.intelligence) << seed;
        ASSERT_EQ(weapon.languagesBeyondCommon, static_cast<int>(expected.languages.size())) << seed;
        for (int i = 0; i < weapon.languagesBeyondCommon; ++i) {
            ASSERT_EQ(TextView(weapon.languages[i + 1]), expected.languages[static_cast<std::size_t>(i)]);
        }
        ASSERT_EQ(TextView(weapon.alignment), expected.alignment) << seed;
        ASSERT_EQ(weapon.abilityCount, static_cast<int>(expected.abilities.size())) << seed;
        for (int i = 0; i < weapon.abilityCount; ++i) {
            ASSERT_EQ(TextView(weapon.abilities[i]), expected.abilities[static_cast<std::size_t>(i)]);
        }
        ASSERT_EQ(weapon.hasExtraordinaryPower, !expected.power.empty());
        if (weapon.hasExtraordinaryPower) {
            ASSERT_EQ(TextView(weapon.extraordinaryPower), expected.power);
        }
        ASSERT_EQ(weapon.hasSpecialPurpose, !expected.purpose.empty()) << seed;
        if (weapon.hasSpecialPurpose) {
            ASSERT_EQ(TextView(weapon.specialPurpose), expected.purpose);
            ASSERT_EQ(TextView(weapon.purposePower), expected.purposePower);
        }
        ASSERT_EQ(weapon.ego, expected.ego) << seed;
        ASSERT_EQ(weapon.personality, expected.intelligence + expected.ego) << seed;
        // Every language it speaks, as the sheet lists them: Common and those rolled; none
        // for a weapon of empathy.
        if (expected.intelligence >= 14) {
            ASSERT_EQ(weapon.languageCount, 1 + static_cast<int>(expected.languages.size())) << seed;
            ASSERT_EQ(TextView(weapon.languages[0]), "Common") << seed;
        } else {
            ASSERT_EQ(weapon.languageCount, 0) << seed;
        }
        ASSERT_EQ(RandomSeed, expected.seedAfter) << "draw count, seed " << seed;

        intelligences.insert(weapon.intelligence);
        rerolls += expected.rerolled;
        redirects += expected.redirected;
        cursed += expected.bonus < 0;
        purposes += weapon.hasSpecialPurpose && weapon.intelligence < 17;
    }
    // The seeds reached every band and every rule above at least once.
    EXPECT_EQ(intelligences, (std::set<int>{12, 13, 14, 15, 16, 17}));
    EXPECT_GT(rerolls, 0);
    EXPECT_GT(redirects, 0);
    EXPECT_GT(cursed, 0);
    EXPECT_GT(purposes, 0);
}

TEST_F(WeaponTest, CommunicationByIntelligence) {
    struct Band {
        int intelligence;
        WeaponCommunication communication;
        bool readsLanguages, telepathy, readsMagic;
        int abilities;
    };
    const Band bands[] = {
        {12, CommunicatesByEmpathy, false, false, false, 1},
        {13, CommunicatesByEmpathy, false, false, false, 2},
        {14, CommunicatesBySpeech, false, false, false, 2},
        {15, CommunicatesBySpeech, false, false, false, 3},
        {16, CommunicatesBySpeech, true, false, false, 3},
        {17, CommunicatesBySpeech, true, true, true, 3},
    };
    for (const Band& band : bands) {
        bool seen = false;
        for (std::uint32_t seed = 1; seed < 500 && !seen; ++seed) {
            RandomSeed = seed * 7919u;
            RollIntelligentWeapon();
            const IntelligentWeaponRecord& weapon = IntelligentWeapon;
            if (weapon.intelligence != band.intelligence) continue;
            seen = true;
            EXPECT_EQ(weapon.communication, band.communication);
            EXPECT_EQ(weapon.readsLanguages, band.readsLanguages);
            EXPECT_EQ(weapon.telepathy, band.telepathy);
            EXPECT_EQ(weapon.readsMagic, band.readsMagic);
            EXPECT_EQ(weapon.abilityCount, band.abilities);
            if (band.communication == CommunicatesByEmpathy) {
                EXPECT_EQ(weapon.languagesBeyondCommon, 0);
            }
        }
        EXPECT_TRUE(seen) << band.intelligence;
    }
}

TEST(WeaponBonus, IsTheFirstBonusItsTextStates) {
    struct Case {
        const char* text;
        int bonus;
    };
    const Case cases[] = {
        {"Long sword +2", 2},         {"Mace +3, disruption", 3},
        {"Dagger -1", -1},            {"Arrows (bundle of 10) +4", 4},
        {"Two-handed sword +1", 1},   {"Club", 0},
        {"Sword +", 0},               {"Spear +12, odd", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(BonusInText(MakeText(c.text)), c.bonus) << c.text;
}

std::vector<std::string> SheetAsLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < WeaponSheet.lineCount; ++i) {
        lines.emplace_back(TextView(SheetLineText(WeaponSheet.lines[i])));
    }
    return lines;
}

TEST(WeaponSheet, LinesForAKeenMindAndADullOne) {
    IntelligentWeaponRecord& weapon = IntelligentWeapon;
    weapon.text = MakeText("Long sword +3, flame tongue");
    weapon.intelligence = 17;
    weapon.ego = 14;
    weapon.personality = 31;
    weapon.alignment = MakeText("Lawful good");
    weapon.communication = CommunicatesBySpeech;
    weapon.readsLanguages = weapon.readsMagic = weapon.telepathy = true;
    weapon.languagesBeyondCommon = 2;
    weapon.languageCount = 3;
    weapon.languages[0] = MakeText("Common");
    weapon.languages[1] = MakeText("Elvish");
    weapon.languages[2] = MakeText("Dwarvish");
    weapon.abilityCount = 3;
    weapon.abilities[0] = MakeText("detect evil");
    weapon.abilities[1] = MakeText("see invisible");
    weapon.abilities[2] = MakeText("find traps");
    weapon.hasExtraordinaryPower = true;
    weapon.extraordinaryPower = MakeText("fly once a day");
    weapon.hasSpecialPurpose = true;
    weapon.specialPurpose = MakeText("slay undead");
    weapon.purposePower = MakeText("blinds the foe");
    BuildWeaponSheet(7);
    std::vector<std::string> lines = SheetAsLines();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Weapon # 7: Long sword +3, flame tongue",
                         "Intelligence 17, Ego 14, Personality 31; Lawful good",
                         "Communicates by speech and telepathy; reads languages and magic writing",
                         "Languages: Common, Elvish and Dwarvish",
                         "Abilities: detect evil; see invisible; find traps",
                         "Power: fly once a day",
                         "Purpose: slay undead",
                         "Purpose power: blinds the foe",
                     }));

    weapon.intelligence = 12;
    weapon.ego = 1;
    weapon.personality = 13;
    weapon.communication = CommunicatesByEmpathy;
    weapon.readsLanguages = weapon.readsMagic = weapon.telepathy = false;
    weapon.languagesBeyondCommon = 0;
    weapon.languageCount = 0;
    weapon.abilityCount = 1;
    weapon.hasExtraordinaryPower = weapon.hasSpecialPurpose = false;
    BuildWeaponSheet(1);
    lines = SheetAsLines();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Weapon # 1: Long sword +3, flame tongue",
                         "Intelligence 12, Ego 1, Personality 13; Lawful good",
                         "Communicates by empathy, sending urges and feelings",
                         "Ability: detect evil",
                     }));
}

TEST_F(WeaponTest, RunToAFileWritesEachSheetAndAnEmptyLine) {
    std::uint32_t seed = 4242;
    RandomSeed = seed;
    PressKeys(Script({"3\r", KeyDown, KeyEnter, "Arms\r"}));
    ASSERT_EQ(StatusOf([] { IntelligentWeaponRun(); }), -1);
    EXPECT_EQ(OutputChoice, OutputToFile);

    // The same three weapons rolled again from the same seed, sheet by sheet.
    RandomSeed = seed;
    std::string expected;
    for (int n = 1; n <= 3; ++n) {
        RollIntelligentWeapon();
        BuildWeaponSheet(n);
        for (const std::string& line : SheetAsLines()) expected += line + "\r\n";
        expected += "\r\n";
    }
    EXPECT_EQ(ReadFile("Arms.eld"), expected);
    EXPECT_NE(expected.find("Weapon # 3: "), std::string::npos);
}

TEST_F(WeaponTest, OnScreenEachSheetIsTypedAndWaitsForAKey) {
    RandomSeed = 99;
    RecordKeyReads();
    PressKeys(Script({"2\r", KeyEnter, "x", "y"}));
    ASSERT_EQ(StatusOf([] { IntelligentWeaponRun(); }), -1);

    // Key reads: two in the count field, one in the output menu, then one at each sheet.
    ASSERT_EQ(KeyReads.size(), 5u);
    RandomSeed = 99;
    for (int n = 1; n <= 2; ++n) {
        const KeyRead& read = KeyReads[2 + static_cast<std::size_t>(n)];
        RollIntelligentWeapon();
        BuildWeaponSheet(n);
        std::string label = "Weapon # " + std::to_string(n) + ": ";
        EXPECT_EQ(TextIn(read, 3, 15, static_cast<int>(label.size())), label);
        EXPECT_EQ(AttributeIn(read, 3, 15), CellAttribute(ColourWhite, ColourBlack));
        int valueColumn = 3 + static_cast<int>(label.size());
        EXPECT_EQ(TextIn(read, valueColumn, 15, IntelligentWeapon.text.length), TextView(IntelligentWeapon.text));
        EXPECT_EQ(AttributeIn(read, valueColumn, 15), CellAttribute(ColourRed, ColourBlack));
        EXPECT_EQ(TextIn(read, 3, 16, 13), "Intelligence ");
        EXPECT_EQ(TextIn(read, 75, 23, 4), "<CR>");
        EXPECT_EQ(TextIn(read, 35, 24, 16), "QOB Technologies");
    }
    EXPECT_EQ(ScreenText(75, 23, 4), "    ");  // the mark erased at the end
}

TEST_F(WeaponTest, SecondSheetClearsWhatTheFirstLeftBelowIt) {
    // A first sheet of a keen mind fills rows 15 to 23; the next, whatever it is, must
    // not show any of it in the rows it leaves empty.
    std::uint32_t seed = 0;
    for (std::uint32_t s = 1; s < 2000; ++s) {
        ExpectedWeapon first = Replay(s);
        if (first.intelligence == 17) {
            seed = s;
            break;
        }
    }
    ASSERT_NE(seed, 0u);
    RandomSeed = seed;
    RecordKeyReads();
    PressKeys(Script({"2\r", KeyEnter, "x", "y"}));
    ASSERT_EQ(StatusOf([] { IntelligentWeaponRun(); }), -1);
    ASSERT_EQ(KeyReads.size(), 5u);
    const KeyRead& second = KeyReads[4];
    RandomSeed = seed;
    RollIntelligentWeapon();
    RollIntelligentWeapon();
    BuildWeaponSheet(2);
    for (int row = 15 + WeaponSheet.lineCount + 1; row <= 22; ++row) {
        EXPECT_EQ(TextIn(second, 1, row, 80), std::string(80, ' ')) << row;
    }
}

// A seed whose first weapon has a keen mind (Intelligence 17): its sheet has every line
// there is and reaches row 22.
std::uint32_t KeenSeed() {
    for (std::uint32_t s = 1; s < 2000; ++s) {
        if (Replay(s).intelligence == 17) return s;
    }
    return 0;
}

TEST_F(WeaponTest, AfterSheetsOnScreenOnlyTheBannerFooterAndMenuAreLeft) {
    std::uint32_t seed = KeenSeed();
    ASSERT_NE(seed, 0u);
    RecordKeyReads();
    // Down twice to entry 3, one weapon on screen, a key at its sheet, then one key in
    // the menu that comes back, so that its screen is recorded.
    PressKeys(Script({KeyDown, KeyDown, KeyEnter, "1\r", KeyEnter, "x", "z"}));
    StartUp();
    RandomSeed = seed;
    ASSERT_EQ(StatusOf(MainLoop), KeysRanDry);
    ASSERT_EQ(KeyReads.size(), 8u);
    const KeyRead& beforeEntry = KeyReads[2];  // the start-up screen, entry 3 highlighted
    const KeyRead& afterEntry = KeyReads[7];
    ASSERT_EQ(TextIn(KeyReads[6], 3, 22, 15), "Purpose power: ");  // the sheet was that long
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            EXPECT_EQ(CharIn(afterEntry, column, row), CharIn(beforeEntry, column, row))
                << "(" << column << ", " << row << ")";
            EXPECT_EQ(AttributeIn(afterEntry, column, row), AttributeIn(beforeEntry, column, row))
                << "(" << column << ", " << row << ")";
        }
    }
}

// Words of a text in their order, spaces of any length between them.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

TEST_F(WeaponTest, ASheetLongerThanItsRowsGoesOnOverAContinueMark) {
    // Lines long enough that one sheet cannot fit rows 15 to 23.
    WriteWeaponFixtureTables(150);
    std::uint32_t seed = KeenSeed();
    ASSERT_NE(seed, 0u);
    RandomSeed = seed;
    RecordKeyReads();
    PressKeys(Script({"1\r", KeyEnter, "a", "b", "c", "d", "e", "f"}));
    ASSERT_EQ(StatusOf([] { IntelligentWeaponRun(); }), -1);
    RandomSeed = seed;
    RollIntelligentWeapon();
    BuildWeaponSheet(1);
    std::string sheet;
    for (int i = 0; i < WeaponSheet.lineCount; ++i) {
        const SheetLine& line = WeaponSheet.lines[i];
        sheet += std::string(TextView(line.label)) + " " + std::string(TextView(line.value)) + " ";
    }

    // Every page waits at the mark; read together, the pages are the whole sheet.
    ASSERT_GE(KeyReads.size(), 5u) << "the sheet took one page";
    std::string shown;
    for (std::size_t page = 3; page < KeyReads.size(); ++page) {
        const KeyRead& read = KeyReads[page];
        EXPECT_EQ(TextIn(read, 75, 23, 4), "<CR>") << "page " << page - 2;
        EXPECT_EQ(TextIn(read, 1, 14, 80), RowText(14)) << "the banner stays";
        for (int row = 15; row <= 22; ++row) shown += TextIn(read, 1, row, 80) + " ";
        shown += TextIn(read, 1, 23, 73) + " ";
    }
    EXPECT_EQ(Words(shown), Words(sheet));
}

// "W3N-k " and x's up to `length`: one space, so a value too long for its row is broken there.
std::string LineOfLength(int table, int k, std::size_t length) {
    std::string line = Line(table, k) + " ";
    while (line.size() < length) line += 'x';
    return line;
}

TEST_F(WeaponTest, AValueEndingAtColumn73OnTheLastRowStaysOnThePage) {
    // Abilities of 30 letters each take two rows, which puts the purpose power, the last
    // line of a keen mind's sheet, on row 23; 56 letters after its label end it at column
    // 73, the last one the continue mark leaves free.
    for (int table : {34, 37}) {
        std::vector<std::string> lines;
        for (int k = 1; k <= 20; ++k) lines.push_back(LineOfLength(table, k, table == 34 ? 30 : 56));
        WriteTableFile(TableName(table), lines);
    }
    std::uint32_t seed = KeenSeed();
    ASSERT_NE(seed, 0u);
    RandomSeed = seed;
    RecordKeyReads();
    PressKeys(Script({"1\r", KeyEnter, "a", "b"}));
    ASSERT_EQ(StatusOf([] { IntelligentWeaponRun(); }), -1);
    RandomSeed = seed;
    RollIntelligentWeapon();
    BuildWeaponSheet(1);
    const SheetLine& last = WeaponSheet.lines[WeaponSheet.lineCount - 1];
    ASSERT_EQ(TextView(last.label), "Purpose power: ");
    ASSERT_EQ(last.value.length, 56);

    // Key reads: two in the count field, one in the output menu, one at the one page.
    ASSERT_EQ(KeyReads.size(), 4u) << "the sheet went on to a second page";
    const KeyRead& page = KeyReads[3];
    EXPECT_EQ(TextIn(page, 3, 20, 11), std::string(11, ' ')) << "the abilities take two rows";
    EXPECT_EQ(TextIn(page, 3, 23, 15), "Purpose power: ");
    EXPECT_EQ(TextIn(page, 18, 23, 56), TextView(last.value));
    EXPECT_EQ(TextIn(page, 75, 23, 4), "<CR>");
}

TEST_F(WeaponTest, MissingWeaponTableStopsWithError2) {
    ASSERT_EQ(std::remove("Table34.dat"), 0);
    RandomSeed = 5;
    PressKeys(Script({"1\r", KeyDown, KeyEnter, "\r"}));
    EXPECT_EQ(StatusOf([] { IntelligentWeaponRun(); }), 2);
    EXPECT_TRUE(ShowsRunError(2, ModuleItemTables));
    EXPECT_EQ(ReadFile("itemlist.eld"), "");  // no part of the sheet was written
}

TEST_F(WeaponTest, CountOfZeroOpensNothing) {
    OutputChoice = OutputToFile;
    PressKeys(Script({"00\r"}));
    std::uint32_t before = RandomSeed;
    ASSERT_EQ(StatusOf([] { IntelligentWeaponRun(); }), -1);
    EXPECT_EQ(RandomSeed, before);
    for (const std::string& name : NonTableFiles()) {
        EXPECT_EQ(name.rfind("Table3", 0), 0u) << name << " was made";
    }
}

}  // namespace
