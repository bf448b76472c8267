/*
 * Builds a dialog from the description of an alert and turns the way it ends into an answer.
 * `makeDialog` lays out emblem, texts and buttons for both ways of showing it. `runModal` owns the
 * dialog and waits for it, while `present` hands it over to Qt and reports through a callback.
 * Each button ends the dialog with its index plus 1, which `answerOf` undoes.
 */
#include "TovrelUI/Kit/Controls/Alert.h"

#include <algorithm>
#include <memory>

#include <QDialog>
#include <QLabel>

#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"

namespace quellio {
namespace {

constexpr int kPadding = 20;
constexpr int kLeastWidth = 440;
constexpr int kLeastButtonWidth = 72;
constexpr qreal kSymbolSize = 28;
constexpr int kPictureSize = 48;

// QDialog ends with 0 when it is closed, so buttons count from 1.
std::optional<int> answerOf(int result) {
    return result > 0 ? std::optional(result - 1) : std::nullopt;
}

SymbolView* symbolFor(AlertSeverity severity) {
    if (severity == AlertSeverity::informational) {
        return new SymbolView({"info.circle.fill", kSymbolSize}, SystemColors::accent);
    }
    return new SymbolView({"exclamationmark.triangle.fill", kSymbolSize},
                          severity == AlertSeverity::critical ? SystemColors::red : SystemColors::orange);
}

QWidget* emblemOf(const Alert& alert) {
    if (alert.picture.isNull()) return symbolFor(alert.severity);
    auto* picture = new QLabel;
    QPixmap pixmap = QPixmap::fromImage(alert.picture);
    // Only the pixel ratio changes, so no pixels are lost to scaling. A picture 256 pixels wide at
    // ratio 1 gives 48 / 256 = 0.1875 and a new ratio of 5.33, at which it is 48 points wide. The
    // `max` keeps an empty width from dividing by zero.
    const qreal scale = pixmap.devicePixelRatio() * kPictureSize / std::max(1, pixmap.width());
    pixmap.setDevicePixelRatio(pixmap.devicePixelRatio() / scale);
    picture->setPixmap(pixmap);
    picture->setFixedSize(kPictureSize, kPictureSize);
    return picture;
}

PushButtonStyle styleOf(const AlertButton& button, bool isFirst) {
    switch (button.role) {
        case AlertButton::Role::cancel: return {.key = ButtonKey::escape};
        case AlertButton::Role::destructive: return {.look = ButtonLook::destructive};
        case AlertButton::Role::normal: break;
    }
    // Being first counts only for a normal button: a first button that cancels or destroys has
    // returned above and never gets the Return key.
    return isFirst ? PushButtonStyle{.look = ButtonLook::prominent, .key = ButtonKey::returnKey} : PushButtonStyle{};
}

/// Cancel stands at the leading end and the first of the others at the trailing end.
QBoxLayout* buttonRow(const Alert& alert, QDialog& dialog) {
    QBoxLayout* buttons = row(8, {Spacer()});
    // The spacer holds place 0. Cancel goes in at this place and moves it on; any other button
    // goes in here and pushes the earlier ones towards the trailing end. OK, Cancel, Help thus end
    // up as Cancel, Help, OK.
    int afterCancel = 1;
    for (int index = 0; index < std::ssize(alert.buttons); ++index) {
        const AlertButton& description = alert.buttons[index];
        // The index is the one in `alert.buttons`, not the place in the row, so the answer does
        // not depend on the layout.
        auto* button = new PushButton(description.title, styleOf(description, index == 0),
                                      [&dialog, index] { dialog.done(index + 1); });
        button->setMinimumWidth(std::max(kLeastButtonWidth, button->sizeHint().width()));
        buttons->insertWidget(description.role == AlertButton::Role::cancel ? afterCancel++ : afterCancel, button);
    }
    return buttons;
}

std::unique_ptr<QDialog> makeDialog(const Alert& alert, QWidget* parent) {
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle("Quellio");
    dialog->setWindowRole("alert");
    dialog->setAccessibleName(alert.title);
    dialog->setAccessibleDescription(alert.message);

    QBoxLayout* texts = column(6, {Label::paragraph(alert.title, Font::system(14, FontWeight::semibold)),
                                   Label::paragraph(alert.message, TextStyle::kCallout, SystemColors::secondaryLabel)});
    QBoxLayout* buttons = buttonRow(alert, *dialog);
    dialog->setLayout(
        padded(kPadding, column(kPadding, {row(16, {{emblemOf(alert), Qt::AlignTop}, stretched(texts)}), buttons})));

    // The width is settled first because the height of the texts depends on it. A button row 500
    // wide makes the dialog 540 wide; a narrow one leaves it at 440.
    const int width = std::max(kLeastWidth, buttons->sizeHint().width() + 2 * kPadding);
    dialog->setFixedSize(width, dialog->heightForWidth(width));
    // No button starts with the focus, so that a space typed for another window answers nothing.
    dialog->setFocus();
    return dialog;
}

}  // namespace

std::optional<int> Alert::runModal() const {
    const auto dialog = makeDialog(*this, nullptr);
    dialog->setModal(true);
    presentWindow(*dialog);
    return answerOf(dialog->exec());
}

QWidget* Alert::present(QWidget* parent, std::function<void(std::optional<int>)> onAnswer) const {
    // From here on the dialog deletes itself when it closes, so the returned pointer must not be
    // used after that.
    QDialog* dialog = makeDialog(*this, parent).release();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    // `onAnswer` is moved into the connection and may be empty. Closing without a button ends with
    // 0 and reaches it as no answer.
    QObject::connect(dialog, &QDialog::finished, dialog, [onAnswer = std::move(onAnswer)](int result) {
        if (onAnswer) onAnswer(answerOf(result));
    });
    presentWindow(*dialog);
    return dialog;
}

}  // namespace quellio
