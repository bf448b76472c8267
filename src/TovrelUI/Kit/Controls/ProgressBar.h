#pragma once

#include <QWidget>

namespace quellio {

/// A thin track that fills from the leading edge as work goes on, for work whose share done is known.
class ProgressBar : public QWidget {
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    double fraction() const { return fraction_; }
    /// Clamped to 0…1.
    void setFraction(double fraction);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_ = 0;
};

}  // namespace quellio
