/*
 * Tests the loader that turns operation-chart text into an OperationTree, and the lookups that run
 * on the loaded tree. Each test builds its input with Wire or takes the demo text, calls
 * LoadOperationTree and checks the TreeLoadResult. The result carries Ok, ErrorText, StatusText,
 * Warnings and LongestHotKey, plus a tree whose Root and HotKeys nodes hold Children, Level,
 * ImageIndex and a Record pointer. The search tests pass a loaded tree to FindTreeNodeByPath,
 * FindNodeByTexts and FindHotKeyTarget, each of which returns a node pointer or null.
 * StripMultilineKeyword is checked on its own.
 */
#include "core/Win1251.h"
#include "journal/OperationTreeLoader.h"
#include "support/OperationTexts.h"

#include <gtest/gtest.h>

using namespace qdm;
using qdm::test::Wire;

namespace {

// Returns the first direct child whose Text equals utf8 after Utf8ToWin, or null when none
// matches. A null n also gives null, so lookups can be chained as Child(Child(root, a), b) with
// only the last result checked.
const OperationTreeNode *Child(const OperationTreeNode *n, const char *utf8)
{
    if (!n)
        return nullptr;
    for (const auto &c : n->Children)
        if (c->Text == Utf8ToWin(utf8))
            return c.get();
    return nullptr;
}

// The record of the only node under the root of "Корень|>Узел|" + lines.
TLeaf LeafAfter(const std::string &attributeLines)
{
    const TreeLoadResult r = LoadOperationTree(Wire("Корень|>Узел|" + attributeLines));
    EXPECT_TRUE(r.Ok) << WinToUtf8(r.ErrorText);
    const OperationTreeNode *node = Child(r.Tree.Root(), "Узел");
    EXPECT_NE(node, nullptr);
    // When the lookup fails, an empty TLeaf comes back, so the caller's checks report mismatches
    // instead of dereferencing null; the EXPECT above has already recorded the failure.
    return node ? *node->Record : TLeaf{};
}

} // namespace

TEST(OperationTreeLoader, BuildsTheChartWithImagesRecordsAndHotKeys)
{
    const TreeLoadResult r = LoadOperationTree(test::DemoTreeText());
    ASSERT_TRUE(r.Ok) << WinToUtf8(r.ErrorText);
    EXPECT_EQ(r.StatusText, "Дерево загружено."_w);
    EXPECT_TRUE(r.Warnings.empty());

    const OperationTreeNode *root = r.Tree.Root();
    const OperationTreeNode *hotKeys = r.Tree.HotKeys();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(hotKeys, nullptr);
    EXPECT_EQ(root->Text, "План видов операций"_w);
    EXPECT_EQ(root->ImageIndex, kTreeImageRoot);
    EXPECT_EQ(hotKeys->Text, "Горячие клавиши"_w);
    EXPECT_EQ(hotKeys->ImageIndex, kTreeImageHotKeys);
    EXPECT_EQ(root->Record, hotKeys->Record); // one record for both

    const OperationTreeNode *cash = Child(root, "Касса");
    const OperationTreeNode *income = Child(cash, "Приход наличных");
    ASSERT_NE(income, nullptr);
    EXPECT_EQ(cash->ImageIndex, kTreeImageLevelOne);
    // Children of the root get kTreeImageLevelOne and nodes further down get kTreeImageDeeper;
    // income sits at Level 2, under Касса.
    EXPECT_EQ(income->ImageIndex, kTreeImageDeeper);
    EXPECT_EQ(income->Level, 2);
    EXPECT_EQ(income->Record->AmountFlag, 1);
    EXPECT_EQ(income->Record->Fields[0], "ДЕБЕТ"_w);
    EXPECT_EQ(income->Record->Fields[1], "КРЕДИТ"_w);
    EXPECT_EQ(income->Record->Fields[2], "");
    EXPECT_EQ(income->Record->FieldNumber, 2);
    EXPECT_EQ(income->Record->HotKeyTarget, "Приход наличных"_w);

    const OperationTreeNode *question = Child(Child(root, "Склад"), "Склад получатель");
    ASSERT_NE(question, nullptr);
    // A question node keeps its whole question line in Info[1] and its directive starting with '·'
    // in Specs.
    EXPECT_EQ(question->Record->Info[1], "? 1 Склад получатель·R PLAN"_w);
    EXPECT_EQ(question->Record->Specs[0], "·R PLAN"_w);
    const OperationTreeNode *goods = Child(question, "Поступление товара");
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->Record->Fields[1], "КРЕДИТ"_w);
    EXPECT_EQ(goods->Record->Multiline, 1);

    const OperationTreeNode *payroll = Child(Child(root, "Зарплата"), "Начисление");
    ASSERT_NE(payroll, nullptr);
    EXPECT_EQ(payroll->Record->AmountFlag, 0);
    EXPECT_EQ(payroll->Record->Fields[2], "ПРОЧЕЕ"_w);
    // -1 is what FieldNumber holds when no field line gave a number, as the attribute cases below
    // show for an empty or missing number.
    EXPECT_EQ(payroll->Record->FieldNumber, -1);

    // The hot-key branch holds its own nodes, which have no record. FindHotKeyTarget leads from a
    // hot-key text back to the chart node, here income, and not to the hot-key child.
    ASSERT_EQ(hotKeys->Children.size(), 1u);
    EXPECT_EQ(hotKeys->Children[0]->Text, "Приход наличных"_w);
    EXPECT_EQ(hotKeys->Children[0]->Record, nullptr);
    EXPECT_EQ(r.LongestHotKey, "Приход наличных"_w);
    EXPECT_EQ(FindHotKeyTarget(r.Tree, "Приход наличных"_w), income);
}

TEST(OperationTreeLoader, AttributeLinesFillTheCurrentRecord)
{
    struct Case {
        const char *lines;
        std::uint8_t amount;
        const char *field0;
        std::int32_t fieldNumber;
        std::uint8_t multiline;
        const char *info1;
        const char *directive0;
    };
    // Each row adds field lines under Узел. A number between '·' marks becomes FieldNumber, while
    // an empty, absent or non-numeric one leaves -1. The field name is upper-cased, so счет
    // becomes СЧЕТ. A '$' line sets AmountFlag to 1 and FieldNumber to 0, and a later bare '#'
    // line puts AmountFlag back to 0.
    const Case cases[] = {
        {">>#Account·3·|", 0, "ACCOUNT", 3, 0, "", ""},
        {">>#Account··|", 0, "ACCOUNT", -1, 0, "", ""},
        {">>#Account|", 0, "ACCOUNT", -1, 0, "", ""},
        {">>#счет·x·|", 0, "СЧЕТ", -1, 0, "", ""},
        // The last field line decides Multiline and FieldNumber.
        {">>#A MULTILINE ·1·|>>#B·2·|", 0, "A", 2, 0, "", ""},
        // The word goes with the one character after it.
        {">>#A MULTILINE·1·|", 0, "A 1", -1, 1, "", ""},
        {">>#A·1·|>>#B MULTILINE ·7·|", 0, "A", 7, 1, "", ""},
        {">>#$|", 1, "", 0, 0, "", ""},
        {">>#$|>>#|", 0, "", 0, 0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        // Each row loads a fresh tree, so no record state carries from one case to the next.
        const TLeaf leaf = LeafAfter(c.lines);
        EXPECT_EQ(leaf.AmountFlag, c.amount);
        EXPECT_EQ(leaf.Fields[0], Utf8ToWin(c.field0));
        EXPECT_EQ(leaf.FieldNumber, c.fieldNumber);
        EXPECT_EQ(leaf.Multiline, c.multiline);
        EXPECT_EQ(leaf.Info[1], Utf8ToWin(c.info1));
        EXPECT_EQ(leaf.Specs[0], Utf8ToWin(c.directive0));
    }
}

TEST(OperationTreeLoader, QuestionNodesKeepTheirQuestionLine)
{
    // There are three question lines: '?5' with no blank after the mark, '? 7' with one, and '?1'
    // whose text carries '$'.
    const TreeLoadResult r =
        LoadOperationTree(Wire("R|>?5 Вопрос·R PLAN\n·S\n·Подсказка|>? 7 Второй|>?1 Сумма $·R X|"));
    ASSERT_TRUE(r.Ok);
    const OperationTreeNode *first = Child(r.Tree.Root(), "Вопрос");
    ASSERT_NE(first, nullptr);
    // A blank goes in after "?"; the directives are the lines from the first "·".
    EXPECT_EQ(first->Record->Info[1], Wire("? 5 Вопрос·R PLAN\n·S\n·Подсказка"));
    EXPECT_EQ(first->Record->Specs[0], "·R PLAN"_w);
    EXPECT_EQ(first->Record->Specs[1], "·S"_w);
    EXPECT_EQ(first->Record->Specs[2], "·Подсказка"_w);
    const OperationTreeNode *second = Child(r.Tree.Root(), "Второй");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Record->Info[1], "? 7 Второй"_w);
    // "?" with "$" only sets the amount flag.
    const OperationTreeNode *amount = Child(r.Tree.Root(), "Сумма $");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->Record->AmountFlag, 1);
    EXPECT_EQ(amount->Record->Info[1], "");
    EXPECT_EQ(amount->Record->Specs[0], "");
}

TEST(OperationTreeLoader, ParentsFollowLevelsAndAttributeLines)
{
    // Field lines before the first node fill the root's record; a child
    // follows its parent's two attribute lines two levels deeper; NULL lines
    // are skipped.
    const TreeLoadResult r = LoadOperationTree(Wire(">#ROOTFIELD|>A|>>#F1|>>#F2|>>>>B|>>NuLl|>C|"));
    ASSERT_TRUE(r.Ok) << WinToUtf8(r.ErrorText);
    const OperationTreeNode *root = r.Tree.Root();
    // With a field line standing first, the root's text is built from that line; the expected
    // bytes are compared as they stand.
    EXPECT_EQ(root->Text, "\x11\x10ROOTFIELD");
    ASSERT_EQ(root->Children.size(), 2u);
    const OperationTreeNode *a = Child(root, "A");
    ASSERT_NE(Child(a, "B"), nullptr);
    EXPECT_EQ(Child(a, "B")->Level, 2);
    EXPECT_NE(Child(root, "C"), nullptr);

    // Here the root line comes first, so the early field line fills the root's Record and leaves
    // its Text alone.
    const TreeLoadResult early = LoadOperationTree(Wire("R|>#EARLY·4·|>A|"));
    EXPECT_EQ(early.Tree.Root()->Record->Fields[0], "EARLY");
}

TEST(OperationTreeLoader, AnEmptyLineEndsTheTree)
{
    // B comes after the empty line and is never read, yet the load still reports Ok.
    const TreeLoadResult r = LoadOperationTree(Wire("R|>A||>B|"));
    ASSERT_TRUE(r.Ok);
    EXPECT_NE(Child(r.Tree.Root(), "A"), nullptr);
    EXPECT_EQ(Child(r.Tree.Root(), "B"), nullptr);
}

TEST(OperationTreeLoader, ALastLineWithoutLineBreakIsRead)
{
    // The final '>>B' has no separator after it and still becomes A's child.
    const TreeLoadResult r = LoadOperationTree(Wire("R|>A|>>B"));
    ASSERT_TRUE(r.Ok) << WinToUtf8(r.ErrorText);
    EXPECT_NE(Child(Child(r.Tree.Root(), "A"), "B"), nullptr);
}

TEST(OperationTreeLoader, ARootAloneIsAnEmptyChart)
{
    // (An empty second line is an error: AnEmptySecondLineIsAnError.)
    for (const char *text : {"R|", "R"}) {
        const TreeLoadResult r = LoadOperationTree(Wire(text));
        EXPECT_TRUE(r.Ok) << text;
        EXPECT_TRUE(r.Tree.Root()->Children.empty()) << text;
    }
    // Empty input fails and leaves a tree with no root, unlike a lone root line.
    EXPECT_FALSE(LoadOperationTree("").Ok);
    EXPECT_TRUE(LoadOperationTree("").Tree.empty());
}

TEST(OperationTreeLoader, ANodeThatCannotBePlacedEndsTheLoad)
{
    // Level 0 has no parent slot: the load ends there; earlier nodes stay.
    const TreeLoadResult r = LoadOperationTree(Wire("R|>A|Плохая|>B|"));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.ErrorText, "Error adding Плохаяto the tree"_w);
    EXPECT_TRUE(r.StatusText.empty());
    EXPECT_NE(Child(r.Tree.Root(), "A"), nullptr);
    EXPECT_EQ(Child(r.Tree.Root(), "B"), nullptr);

    // Deeper than 27 levels: the node is added, then the load ends.
    std::string deep = "R|";
    // The loop builds a chain N1 to N28, each one level below the last, so every node has a parent
    // and only depth can end the load.
    for (int level = 1; level <= 28; ++level)
        deep += std::string(static_cast<size_t>(level), '>') + "N" + std::to_string(level) + "|";
    const TreeLoadResult tooDeep = LoadOperationTree(Wire(deep));
    EXPECT_FALSE(tooDeep.Ok);
    EXPECT_EQ(tooDeep.ErrorText, "Error adding N28to the tree");
}

// The second line is read even when empty: a level-0 node without a parent.
TEST(OperationTreeLoader, AnEmptySecondLineIsAnError)
{
    // The empty second line is the parentless level-0 case, so the load ends before '>A' and the
    // root keeps no children.
    const TreeLoadResult r = LoadOperationTree(Wire("R||>A|"));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.ErrorText, "Error adding to the tree");
    EXPECT_TRUE(r.Tree.Root()->Children.empty());
    // An empty line later ends the tree normally.
    const TreeLoadResult later = LoadOperationTree(Wire("R|>A||>B|"));
    EXPECT_TRUE(later.Ok);
    EXPECT_EQ(Child(later.Tree.Root(), "B"), nullptr);
}

TEST(OperationTreeLoader, OfEqualHotKeysTheFirstIsTheLongest)
{
    // There are three hot keys, under A, B and C. Первый and Второй both have six characters, so
    // the tie goes to the first one met, and all three still land under HotKeys.
    const TreeLoadResult r =
        LoadOperationTree(Wire("R|>A|>>##F2 ALT Первый|>B|>>##F3 ALT Второй|>C|>>##F4 ALT Х|"));
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.LongestHotKey, "Первый"_w);
    EXPECT_EQ(r.Tree.HotKeys()->Children.size(), 3u);
}

// A node line that merely contains "?" is a plain node: only a line that
// begins with "?" asks a question.
TEST(OperationTreeLoaderMended, OnlyALineBeginningWithQuestionMarkIsAQuestion)
{
    const TreeLoadResult r = LoadOperationTree(Wire("R|>Кто платит?|>?2 Кто·R PLAN|"));
    ASSERT_TRUE(r.Ok);
    const OperationTreeNode *plain = Child(r.Tree.Root(), "Кто платит?");
    ASSERT_NE(plain, nullptr);
    // The plain node still gets a record, but with an empty first field and no question line.
    EXPECT_EQ(plain->Record->Fields[0], "");
    EXPECT_EQ(plain->Record->Info[1], "");
    const OperationTreeNode *question = Child(r.Tree.Root(), "Кто");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Record->Info[1], "? 2 Кто·R PLAN"_w);
}

TEST(OperationTreeLoader, AnEleventhFieldEndsTheLoadWithAnError)
{
    std::string lines = "R|>A|";
    // Eleven numbered field lines go under A. F1 to F10 are kept, and the eleventh line ends the
    // load.
    for (int i = 1; i <= 11; ++i)
        lines += ">>#F" + std::to_string(i) + "·" + std::to_string(i) + "·|";
    lines += ">B|";
    const TreeLoadResult r = LoadOperationTree(Wire(lines));
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.StatusText.empty());
    EXPECT_NE(r.ErrorText.find("F11"), std::string::npos) << WinToUtf8(r.ErrorText);
    const TLeaf &leaf = *Child(r.Tree.Root(), "A")->Record;
    EXPECT_EQ(leaf.Fields[9], "F10");
    // FieldNumber keeps the number of the last field line that was accepted.
    EXPECT_EQ(leaf.FieldNumber, 10);
    EXPECT_EQ(Child(r.Tree.Root(), "B"), nullptr); // the load ended at F11
    // The overflow counts as an error and not as a warning.
    EXPECT_TRUE(r.Warnings.empty());
}

TEST(OperationTreeLoaderMended, ANodeWithoutItsParentLevelIsSkipped)
{
    // B names level 3 under a tree that has no level 2 yet: B, its
    // attribute and its child are left out; A's record is untouched.
    const TreeLoadResult r = LoadOperationTree(Wire("R|>A|>>>B|>>>>#$|>>>>C|>D|"));
    // A node without its parent level only produces a warning: the load stays Ok and carries on at
    // D.
    ASSERT_TRUE(r.Ok) << WinToUtf8(r.ErrorText);
    const OperationTreeNode *a = Child(r.Tree.Root(), "A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Children.empty());
    EXPECT_EQ(a->Record->AmountFlag, 0);
    EXPECT_NE(Child(r.Tree.Root(), "D"), nullptr);
    EXPECT_EQ(r.Warnings.size(), 2u); // B and C
}

TEST(FindTreeNodeByPath, FollowsThePathAsFarAsItMatches)
{
    const TreeLoadResult r = LoadOperationTree(test::DemoTreeText());
    const OperationTree &t = r.Tree;
    struct Case {
        const char *path;
        const char *found; // '' for none
    };
    const Case cases[] = {
        {"·План·Касса·Приход наличных·", "Приход наличных"},
        {"План·Касса·Приход наличных·", "Приход наличных"},
        {"·План·Касса·Нет такого·", "Касса"},
        {"·План·Нет·", ""},
        // A last level without "·" after it is not read.
        {"·План·Касса·Приход наличных", "Касса"},
        // An operation line: the head is skipped, field values stop the walk.
        {"O PD=0 DC=5 MC=3  100 ·Касса·Приход наличных·^50·^51···к·", "Приход наличных"},
        // A question level compares the first 9 characters of both texts.
        {"·План·Склад··Склад получатель·Основной·Поступление товара·", "Поступление товара"},
        {"·План·Склад··Склад пол·Основной·Поступление товара·", "Поступление товара"},
        {"·План·Склад··Склад·Основной·", "Склад"},
    };
    // Null is expected only where found is empty; otherwise the text of the node reached must
    // match, so a walk that stops early shows in which node it stopped at.
    for (const Case &c : cases) {
        const OperationTreeNode *n = FindTreeNodeByPath(t, Wire(c.path));
        if (*c.found == 0)
            EXPECT_EQ(n, nullptr) << c.path;
        else
            EXPECT_TRUE(n && n->Text == Utf8ToWin(c.found)) << c.path;
    }
}

TEST(FindTreeNodeByPath, ACodedLevelMatchesItsNineCharacterCode)
{
    // The level under Группа starts with a nine-character code. The path gives that code alone
    // after '··' and still matches the node whose text begins with it.
    const TreeLoadResult r = LoadOperationTree(Wire("R|>Группа|>>0000001AB Касса|>>>Приход|"));
    const OperationTreeNode *n =
        FindTreeNodeByPath(r.Tree, Wire("·R·Группа··0000001AB·Касса·Приход·"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Text, "Приход"_w);
}

// A question right below the root: the operation line's head is followed by
// the pair's "··", which stays a question level.
TEST(FindTreeNodeByPathMended, AQuestionAtTheFirstLevelLeadsToTheKind)
{
    const TreeLoadResult r = LoadOperationTree(Wire("R|>?1 Касса·R PLAN|>>Приход|>>>#ДЕБЕТ|"));
    ASSERT_TRUE(r.Ok);
    // The head up to the number is skipped; '··Касса' is the question level, '50' is the value
    // after it, and Приход is the kind.
    const OperationTreeNode *n =
        FindTreeNodeByPath(r.Tree, Wire("O PD=0 DC=1 MC=2  5 ··Касса·50·Приход·^50···к·"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Text, "Приход"_w);
}

TEST(FindTreeNodeByPathMended, AnEmptyTreeFindsNothing)
{
    // A default-constructed tree has no root, so every lookup returns null.
    const OperationTree empty;
    EXPECT_EQ(FindTreeNodeByPath(empty, Wire("·План·Касса·")), nullptr);
    EXPECT_EQ(FindNodeByTexts(empty, {"Касса"_w}), nullptr);
    EXPECT_EQ(FindHotKeyTarget(empty, "Касса"_w), nullptr);
}

TEST(FindNodeByTexts, NeedsEveryLevel)
{
    const TreeLoadResult r = LoadOperationTree(test::DemoTreeText());
    EXPECT_NE(FindNodeByTexts(r.Tree, {"Касса"_w, "Приход наличных"_w}), nullptr);
    EXPECT_EQ(FindNodeByTexts(r.Tree, {"Касса"_w, "Приход"_w}), nullptr);
    // An empty list of texts finds nothing rather than stopping at the root.
    EXPECT_EQ(FindNodeByTexts(r.Tree, {}), nullptr);
}

TEST(StripMultilineKeyword, UpperCasesAndCutsBeforeTheWord)
{
    // The keyword is matched in any case, everything from it on is dropped and leading blanks go,
    // so ' счет multiline x' gives СЧЕТ.
    EXPECT_EQ(StripMultilineKeyword(" счет multiline x"_w), "СЧЕТ"_w);
    EXPECT_EQ(StripMultilineKeyword("Кредит MULTILINE"_w), "КРЕДИТ"_w);
    // Without the keyword, the text is only upper-cased.
    EXPECT_EQ(StripMultilineKeyword("дебет"_w), "ДЕБЕТ"_w);
}
