#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelUI/Loupe/LoupeLook.h"

class QBoxLayout;
class QSpacerItem;
class QVBoxLayout;

namespace quellio {

class AppModel;
class LoupeActionButton;

/// The loupe's right column: where the clip comes from and how old it is, its title, the details of its kind, the
/// keys that the panel offers, and the action bar. Rebuilt for each clip; it keeps no state of its own beyond the
/// counts of the clip on show, which a long text makes costly.
class LoupeDetailsColumn : public QWidget {
public:
    static constexpr int kWidth = 336;

    struct Actions {
        std::function<void()> close;
        /// Copy "ocr" or "rgb"; answers whether anything was copied.
        std::function<bool(const std::string& key)> copy;
        /// The key of the copy action that shows as copied; empty for none.
        std::function<std::string()> copiedKey;
    };

    LoupeDetailsColumn(AppModel& model, Actions actions, QWidget* parent = nullptr);

    /// `searchQuery` is already trimmed.
    void show(const ClipRef& clip, std::string_view searchQuery, const LoupeLook& look);
    /// Shows the copy button as copied, or as it was.
    void refreshCopiedState();

    /// The texts on show, in order, for tests and assistive technology.
    QStringList texts() const;
    /// The action bar's titles, left to right.
    QStringList actionTitles() const;
    /// Presses the action button whose title is `title`.
    void pressAction(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// A row that gives way when the column is short, with the space above it.
    struct Row {
        QWidget* widget = nullptr;
        QSpacerItem* spaceAbove = nullptr;
        int space = 0;
    };

    /// Leaves out what the column has no room for, least needed first, so that what stays is whole: the screenshot's
    /// file name, the key hint, the details box, the title's second line, and last the header's facts, whose place the
    /// title then takes beside the close button. The close button and the action bar always stay.
    void fitToHeight();
    void addSpaced(Row& row, QWidget* widget, int space, int stretch = 0);
    void setShown(Row& row, bool shown);
    void addHeader(const ClipItem& clip);
    void addDetails(const ClipItem& clip, const std::optional<std::string>& cleanedOCR, std::string_view searchQuery);
    void addActionBar(const ClipItem& clip, const std::optional<std::string>& cleanedOCR);
    void addAction(QLayout& bar, const QString& title, std::optional<std::string> symbol, bool isPrimary,
                   const QString& help, std::function<void()> action);
    void updateCopyButton();
    std::vector<LoupeActionButton*> actionButtons() const;
    QString statisticsLine(const ClipItem& clip);

    AppModel& model_;
    Actions actions_;
    LoupeLook look_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    QBoxLayout* header_ = nullptr;
    std::vector<QWidget*> headerFacts_;
    Row title_;
    Row fileName_;
    Row box_;
    Row hint_;
    int barHeight_ = 0;
    int fittedHeight_ = -1;
    LoupeActionButton* copyButton_ = nullptr;
    std::string copyKey_;
    QString copyTitle_;
    /// The counts of the last text clip, by its content.
    std::string countedHash_;
    QString countedLine_;
};

}  // namespace quellio
