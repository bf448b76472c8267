#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Permission/DirectPastePermissionCopy.h"
#include "TovrelUI/Settings/SettingSwitches.h"

class QBoxLayout;

namespace quellio {

class AppModel;
class Label;
class PushButton;
class ShortcutPresetCard;
class Switch;
class IconTile;

/// The page that a new user sees first: what Quellio is and which keys open it, a shortcut that failed to register,
/// the two shortcut presets, a checklist for direct paste, open at login and update checks, and the button that
/// finishes onboarding and opens the panel. A build that cannot check for updates leaves that row out. It shows the
/// model's state and acts only through the model. Main thread only.
class WelcomeView : public QWidget {
public:
    static constexpr int kWidth = 540;

    WelcomeView(AppModel& model, std::function<void()> onOpenStavel, std::function<void()> onOpenSettings,
                bool offersUpdateChecks = true,
                DirectPastePermissionCopy permissionCopy = DirectPastePermissionCopy::current(),
                QWidget* parent = nullptr);
    ~WelcomeView() override;

    /// Reads the access and the login item again, as when the page comes on screen or the program becomes active.
    void refreshFromSystem();

    // The parts, for tests
    QString subtitle() const;
    bool showsHotkeyBanner() const;
    PushButton& retryButton() const { return *retry_; }
    ShortcutPresetCard& presetCard(GlobalShortcutPreset preset) const;
    PushButton& openNowButton() const { return *openNow_; }
    /// The direct-paste row's button, hidden when access is there.
    PushButton& directPasteButton() const { return *directPasteButton_; }
    QString directPasteTitle() const;
    bool isDirectPasteIconBouncing() const;
    QString directPasteDetail() const;
    QString openAtLoginDetail() const;
    PushButton& loginItemsButton() const { return *loginItemsButton_; }
    Switch& openAtLoginSwitch() const;
    Switch& updateChecksSwitch() const;
    bool showsUpdateChecks() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct ChecklistRow;
    QWidget* makeHeader();
    QWidget* makeBanner();
    QWidget* makePresets();
    QWidget* makeChecklist();
    ChecklistRow makeRow(const QString& title, QWidget* controls);
    void reload();
    void reloadSubtitle();
    void reloadDirectPaste();
    void reloadOpenAtLogin();

    const bool offersUpdateChecks_;
    AppModel& model_;
    std::function<void()> onOpenStavel_;
    std::function<void()> onOpenSettings_;
    DirectPastePermissionCopy permissionCopy_;
    SettingSwitches switches_;
    Label* subtitle_ = nullptr;
    QWidget* banner_ = nullptr;
    Label* bannerDetail_ = nullptr;
    PushButton* retry_ = nullptr;
    std::vector<ShortcutPresetCard*> presetCards_;
    struct RowParts {
        IconTile* icon = nullptr;
        Label* title = nullptr;
        Label* detail = nullptr;
    };
    RowParts directPaste_;
    RowParts openAtLogin_;
    RowParts updateChecks_;
    QWidget* updateChecksRow_ = nullptr;
    PushButton* directPasteButton_ = nullptr;
    std::function<void()> directPasteAction_;
    std::optional<bool> shownAccess_;
    PushButton* loginItemsButton_ = nullptr;
    PushButton* openNow_ = nullptr;
    Subscription modelObserver_;
    QMetaObject::Connection activationObserver_;
};

}  // namespace quellio
