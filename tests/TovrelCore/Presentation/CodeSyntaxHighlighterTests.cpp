#include <gmock/gmock.h>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/CodeSyntaxHighlighter.h"

namespace quellio {
namespace {

/// The code with each token as the initial of its kind and its text in angle brackets.
std::string marked(std::string_view code) {
    std::u16string result = text::toUtf16(code);
    std::vector<CodeSyntaxToken> tokens = CodeSyntaxHighlighter::tokenize(code);
    std::ranges::reverse(tokens);
    for (const auto& [kind, range] : tokens) {
        result.insert(range.location + range.length, u"›");
        result.insert(range.location, {u"ktsnfc"[static_cast<int>(kind)], u'‹'});
    }
    return text::fromUtf16(result);
}

TEST(CodeTokens, FollowTheRulesOfShellsSqlAndCommonLanguages) {
    const std::pair<const char*, const char*> cases[] = {
        {"x = 1 // note\r\ny", "x = n‹1› c‹// note›\r\ny"},
        {"/*/ a */ b /* open", "c‹/*/ a */› b c‹/* open›"},
        {"#!/bin/sh\n#include a# b # c", "c‹#!/bin/sh›\n#include a# b c‹# c›"},
        {"SELECT * From t-- newest", "k‹SELECT› * k‹From› tc‹-- newest›"},
        {"ls -la --color=auto a-b -1 --", "ls f‹-la› f‹--color›=auto a-b -n‹1› --"},
        {"'it\\'s' \"open\n`a\nb` '\\", "s‹'it\\'s'› s‹\"open›\ns‹`a\nb`› s‹'\\›"},
        {"cd ./build; ~/bin ../x", "k‹cd› s‹./build›; s‹~/bin› ../x"},
        {"a && b || c -> d => e |> g", "a f‹&&› b f‹||› c f‹->› d f‹=>› e f‹|>› g"},
        {"1_000 0xFＦg 1.2.3 x1 1x", "n‹1_000› n‹0xFＦ›g n‹1.2›.n‹3› x1 n‹1›x"},
        {"obj.select obj.Value ID _Foo None", "obj.select obj.t‹Value› ID _Foo k‹None›"},
        {"😀 if\u0301 if", "😀 if\u0301 k‹if›"},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(marked(code), expected);
}

TEST(CodeTokens, EndAtTheLimit) {
    EXPECT_THAT(CodeSyntaxHighlighter::tokenize("😀'" + std::string(5000, 'a') + "' if"),
                testing::ElementsAre(CodeSyntaxToken{CodeTokenKind::string, {2, 1199}}));
}

}  // namespace
}  // namespace quellio
