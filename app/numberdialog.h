// NumberDialog: asks for a whole number up to 10^18, to go to or to start the spiral at.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// One text field under a prompt. Enter accepts: a text that is no whole number
// from minimum to 10^18 (or the maximum set; digit groups with "." or spaces
// allowed), or that the check refuses, keeps the dialog open with the reason
// under the field; Esc cancels. The field starts empty, or with initial's digits
// selected.
class NumberDialog : public QDialog {
    Q_OBJECT

public:
    NumberDialog(QWidget* parent, const QString& title, const QString& prompt, const QString& acceptText,
        std::uint64_t minimum, const QString& belowMinimum, std::optional<std::uint64_t> initial = std::nullopt);

    // The number read when the dialog was accepted.
    std::optional<std::uint64_t> number() const { return number_; }

    // The largest number taken, 10^18 unless set.
    void setMaximum(std::uint64_t maximum) { maximum_ = maximum; }
    // A further check of a number read: the German reason it is refused, or an
    // empty text when it is taken.
    void setCheck(std::function<QString(std::uint64_t)> check) { check_ = std::move(check); }

    void accept() override;

private:
    QLineEdit* field_;
    QLabel* message_;
    std::uint64_t minimum_;
    QString belowMinimum_;
    std::uint64_t maximum_;
    std::function<QString(std::uint64_t)> check_;
    std::optional<std::uint64_t> number_;
};
