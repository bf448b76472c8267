/*
 * Checks the toolkit's own controls by driving them with key presses, clicks and accessibility
 * actions, as a person or a screen reader would. Callbacks append to local lists, so one
 * comparison covers what was reported, in which order and that nothing else was. Where drawing
 * matters, the widget is grabbed into an image and its pixels are counted or compared with a stock
 * Qt line edit set up the same way.
 */
#include <gmock/gmock.h>

#include <QAccessible>
#include <QTest>

#include "Support/EventLoop.h"
#include "TovrelUI/Kit/Controls/Alert.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/LineEdit.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Kit/Controls/TextField.h"
#include "TovrelUI/Kit/Font.h"

namespace quellio {
namespace {

using testing::ElementsAre;

TEST(PushButton, ReturnAndEscapeReachTheirButtonsFromAFieldWhileEnabled) {
    std::vector<std::string> pressed;
    // Created without a parent; setting the layout hands all three to the window, which deletes
    // them at the end of the test.
    auto* field = new TextField("Name");
    auto* save = new PushButton("Save", {.key = ButtonKey::returnKey}, [&] { pressed.emplace_back("save"); });
    auto* cancel = new PushButton("Cancel", {.key = ButtonKey::escape}, [&] { pressed.emplace_back("cancel"); });
    QWidget window;
    window.setLayout(row(8, {field, cancel, save}));
    window.show();

    // The keys go to the field and not to the buttons, so they have to travel on to the button
    // that claims them. The second Return meets a disabled Save and adds nothing, which leaves one
    // "save" before "cancel".
    QTest::keyClick(field, Qt::Key_Return);
    save->setEnabled(false);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_THAT(pressed, ElementsAre("save", "cancel"));
}

TEST(Switch, ReportsThePersonsFlipsOnly) {
    std::vector<bool> flips;
    Switch control("Open at login");
    control.onToggle = [&](bool isOn) { flips.push_back(isOn); };

    // A change from code reports nothing. The switch is now on, so the click turns it off and
    // reports false, and the accessibility action turns it on again and reports true.
    control.setChecked(true);
    control.click();
    QAccessible::queryAccessibleInterface(&control)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    EXPECT_THAT(flips, ElementsAre(false, true));
}

TEST(TextField, CutsWholeCharactersAndOnlyOnAnEdit) {
    TextField field("Title");
    field.setCharacterLimit(2);
    // Text set from code may exceed the limit. Each flag is one character to the reader but two
    // code points and four UTF-16 units, so a cut by units would break the first flag.
    field.setText("🇩🇪🇫🇷🇮🇹");
    EXPECT_EQ(field.text(), QString("🇩🇪🇫🇷🇮🇹"));
    // The edit triggers the cut: three flags and an x are four characters, of which the first two
    // stay.
    QTest::keyClicks(&field, "x");
    EXPECT_EQ(field.text(), QString("🇩🇪🇫🇷"));
}

TEST(LineEdit, DrawsEmojiInColourAndLeavesTheTextAndTheCaretAlone) {
    LineEdit field;
    field.setFont(Font::system(20).toQFont());
    field.resize(300, 34);
    // Counts strongly saturated pixels only. Ordinary text is drawn without such colour, as the
    // zero for "plain" below confirms, so the count stands for the emoji.
    const auto colouredPixels = [&] {
        const QImage shown = field.grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) count += shown.pixelColor(x, y).hsvSaturation() > 100;
        }
        return count;
    };
    field.setText("one ❤️ two ⚠️");
    // Puts the caret after "one", so the typed x must land there and move the caret from 3 to 4.
    // Extra characters slipped in for the emoji would upset one or the other.
    field.setCursorPosition(3);
    EXPECT_GT(colouredPixels(), 60);
    QTest::keyClicks(&field, "x");
    EXPECT_EQ(field.text(), QString("onex ❤️ two ⚠️"));
    EXPECT_EQ(field.cursorPosition(), 4);
    EXPECT_GT(colouredPixels(), 60) << "the emoji moved with the typing";
    field.undo();
    EXPECT_EQ(field.text(), QString("one ❤️ two ⚠️"));
    field.setText("plain");
    EXPECT_EQ(colouredPixels(), 0);
}

TEST(LineEdit, PaintsItsPlaceholderAsTheStockLineEditDoesAndTellsItToScreenReaders) {
    // The rows vary what can shift or cut a placeholder: width, font size, margins, direction and
    // script. Rows with typed text cover the hidden placeholder, and the ground runs from opaque
    // through an alpha of 1 to fully clear.
    const struct {
        QString placeholder;
        QString text;
        int width;
        qreal pointSize;
        QMargins margins;
        Qt::LayoutDirection direction;
        QColor ground = Qt::white;
    } cases[] = {
        {"Search clips", "", 240, 13, {}, Qt::LeftToRight},
        {"Search clips and pinboards by what they hold", "", 90, 13, {}, Qt::LeftToRight},
        {"Name", "", 200, 11, {7, 0, 7, 0}, Qt::LeftToRight},
        {"Name", "", 200, 11, {7, 0, 7, 0}, Qt::RightToLeft},
        {"חיפוש", "", 200, 12, {}, Qt::RightToLeft},
        {"Search clips", "typed", 240, 13, {}, Qt::LeftToRight},
        // A clear ground, as the search field and the text fields have.
        {"Search clips", "", 240, 13, {}, Qt::LeftToRight, Qt::transparent},
        {"Name", "", 200, 11, {7, 0, 7, 0}, Qt::RightToLeft, Qt::transparent},
        {"Search clips", "typed", 240, 13, {}, Qt::LeftToRight, Qt::transparent},
        {"Search clips", "", 240, 13, {}, Qt::LeftToRight, QColor(255, 255, 255, 1)},
    };
    for (const auto& [placeholder, text, width, pointSize, margins, direction, ground] : cases) {
        // Gives each field the same looks, so any difference between two images comes from the
        // placeholder alone.
        const auto prepare = [&](QLineEdit& field) {
            QFont font = field.font();
            font.setPointSizeF(pointSize);
            field.setFont(font);
            field.setFrame(false);
            field.setTextMargins(margins);
            field.setLayoutDirection(direction);
            QPalette colors = field.palette();
            colors.setColor(QPalette::PlaceholderText, QColor(0x47, 0x55, 0x69));
            colors.setColor(QPalette::Base, ground);
            field.setPalette(colors);
            field.setText(text);
            field.resize(width, 22);
        };
        QLineEdit stock;
        stock.setPlaceholderText(placeholder);
        prepare(stock);
        LineEdit kept;
        kept.setPlaceholder(placeholder);
        prepare(kept);
        EXPECT_EQ(kept.grab().toImage(), stock.grab().toImage()) << placeholder.toStdString() << " at " << width;
        QLineEdit blank;
        prepare(blank);
        // Guards the comparison above, which would also hold if neither field drew a placeholder.
        // An empty field must differ from the blank one, and a field with text must not.
        EXPECT_EQ(blank.grab().toImage() == stock.grab().toImage(), !text.isEmpty()) << "the placeholder shows";
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&kept)->text(QAccessible::Description),
                  QAccessible::queryAccessibleInterface(&stock)->text(QAccessible::Description));
    }
}

TEST(Label, AParagraphAsksForTheHeightOfItsLines) {
    const std::unique_ptr<Label> label(Label::paragraph("one two three four five six", TextStyle::kBody));
    // The hint is taken as the width of the unwrapped text, so that width needs one line and two
    // thirds of it need two.
    const QSize oneLine = label->sizeHint();
    EXPECT_EQ(label->heightForWidth(oneLine.width()), oneLine.height());
    EXPECT_EQ(label->heightForWidth(oneLine.width() * 2 / 3), oneLine.height() * 2);
}

TEST(Alert, ReturnNeverPressesADestructiveButton) {
    const Alert alert{.title = "Erase?",
                      .buttons = {{"Erase", AlertButton::Role::destructive}, {"Cancel", AlertButton::Role::cancel}}};
    std::vector<std::optional<int>> answers;
    QWidget* window = alert.present(nullptr, [&](std::optional<int> answer) { answers.push_back(answer); });

    // With "Erase" at index 0 and "Cancel" at index 1, a Return that pressed anything would put an
    // answer ahead of the 1 from Escape. The answers are read after the events have been drained.
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Escape);
    drainEvents();
    EXPECT_THAT(answers, ElementsAre(1));
}

}  // namespace
}  // namespace quellio
