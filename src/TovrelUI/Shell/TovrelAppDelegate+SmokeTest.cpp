/*
 * Checks a launched program without opening a window and reports through its output and its exit
 * status. It first makes sure that the texts come from the right folder, then that they resolve
 * with the right plural forms, then reads counts from the model. The first failure writes one line
 * and ends with status 1; success writes a line and quits with 0. The model must already be
 * loaded.
 */
#include <QCoreApplication>

#include "TovrelPlatform/Bundle/MainBundle.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Shell/TovrelAppDelegate.h"
#include "TovrelUI/Shell/TovrelAppRunner.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

/// Whether the texts come from inside the application bundle, when the program runs from one.
std::optional<std::string> bundleResolutionProblem() {
    if (!MainBundle::isApplicationBundle()) return std::nullopt;
    std::error_code error;
    const fs::path resources = fs::weakly_canonical(MainBundle::resourcesFolder(), error);
    const fs::path texts = TovrelL10n::tovrelUI().lexically_normal();
    const std::string& outer = resources.native();
    const std::string& inner = texts.native();
    // The added slash keeps a sibling out: with /app/Resources as the outer folder,
    // /app/Resources2/texts does not pass, while /app/Resources/texts does.
    if (inner == outer || inner.starts_with(outer + "/")) return std::nullopt;
    return "loaded " + inner + " outside " + outer;
}

}  // namespace

void TovrelAppDelegate::runSmokeTest() {
    try {
        if (const std::optional<std::string> problem = bundleResolutionProblem()) {
            TovrelAppRunner::writeLine("Quellio smoke test bundle resolution failed: " + *problem);
            return exitDuringLaunch(1);
        }
    } catch (const std::exception& error) {
        TovrelAppRunner::writeLine(std::string("Quellio smoke test bundle resolution failed: ") + error.what());
        return exitDuringLaunch(1);
    }

    std::string title, singular, plural, count;
    try {
        title = fromQt(TovrelL10n::readyTitle("en"));
        singular = fromQt(TovrelL10n::itemCount(1, "en"));
        plural = fromQt(TovrelL10n::itemCount(2, "en"));
        // This call names no language, so the check below can ask only that the text is not empty;
        // the other three are fixed to English and compared word for word.
        count = fromQt(TovrelL10n::itemCount(static_cast<std::int64_t>(model_->items()->size())));
    } catch (const std::exception&) {
        // The texts stay empty, and the check below names what was missing.
    }
    if (title != "Quellio Ready" || singular != "1 item" || plural != "2 items" || count.empty()) {
        TovrelAppRunner::writeLine("Quellio smoke test localization failed: title=" + title + " singular=" + singular +
                                   " plural=" + plural + " count=" + count);
        return exitDuringLaunch(1);
    }

    const std::string pinboards =
        fromQt(TovrelL10n::pinboardCount(static_cast<std::int64_t>(model_->pinboards().size())));
    TovrelAppRunner::writeLine("Quellio smoke test OK: " + count + ", " + pinboards + " (l10n=" + title + ")", true);
    QCoreApplication::quit();
}

}  // namespace quellio
