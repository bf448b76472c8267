#pragma once

#include <optional>

#include <QColor>
#include <QImage>
#include <QString>

#include "TovrelUI/Cards/CardMetrics.h"
#include "TovrelUI/Cards/ClipCardConfiguration.h"
#include "TovrelUI/Cards/HoverFooterBarMetrics.h"
#include "TovrelUI/Cards/StripCell.h"
#include "TovrelUI/Cards/ThumbnailSlot.h"
#include "TovrelUI/Kit/AnimatedValue.h"
#include "TovrelUI/Kit/Shadow.h"

namespace quellio {

/// One clip as a reusable card. Its texts are one cached bitmap, the face; the card adds what changes without
/// redrawing that: surface, picture or file icon, borders and shadow.
class ClipCardNSView final : public StripCell {
public:
    ClipCardNSView();

    /// Does only the work that the difference from the last configuration requires, so this is also the cheap way to
    /// change selection and hover. The store must outlive the card's loads.
    void configure(ClipCardConfiguration config, TovrelStore& store);
    void prepareForReuse() override;

    const std::optional<ClipCardConfiguration>& currentConfig() const { return config_; }
    std::optional<Uuid> currentItemID() const;

    /// Absent for a compact card, which has no footer.
    std::optional<HoverFooterBarMetrics> hoverFooterBarMetrics() const;

    /// What a screen reader says for a clip, and the details that follow.
    static QString accessibilityLabel(const ClipItem& clip);
    static QString accessibilityValue(const ClipCardConfiguration& config);

private:
    bool isConfigured() const override { return config_.has_value(); }
    void paintShadow(QPainter& painter) const override;
    QRectF shadowBounds() const override;
    Shadow shadow() const;
    void paintSurface(QPainter& painter) const override;
    void paintContent(QPainter& painter) override;
    std::size_t outsideLookKey() const override;
    std::optional<std::string> backdropKey() const override;

    CardMetrics metrics() const;
    void applyInteractiveState(bool animated);
    const QImage& face(qreal scale);

    /// The face on screen, with those of its inputs that are not part of the configuration.
    struct Face {
        QImage bitmap;
        QSizeF size;
        QColor accent;
    };

    std::optional<ClipCardConfiguration> config_;
    Face face_;
    ThumbnailSlot media_;
    AnimatedValue<QColor> surfaceColor_;
    AnimatedValue<QColor> borderColor_;
};

}  // namespace quellio
