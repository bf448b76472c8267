#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelUI/Loupe/LoupeLook.h"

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

private:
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
    LoupeActionButton* copyButton_ = nullptr;
    std::string copyKey_;
    QString copyTitle_;
    /// The counts of the last text clip, by its content.
    std::string countedHash_;
    QString countedLine_;
};

}  // namespace quellio
