// NumberDialog: asks for a whole number up to 10^18, to go to or to start the spiral at.
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;

// One text field under a prompt. Enter accepts: a text that is no whole number
// from minimum to 10^18 (digit groups with "." or spaces allowed) keeps the dialog
// open with the reason under the field; Esc cancels. The field starts empty, or
// with initial's digits selected.
class NumberDialog : public QDialog {
    Q_OBJECT

public:
    NumberDialog(QWidget* parent, const QString& title, const QString& prompt, const QString& acceptText,
        std::uint64_t minimum, const QString& belowMinimum, std::optional<std::uint64_t> initial = std::nullopt);

    // The number read when the dialog was accepted.
    std::optional<std::uint64_t> number() const { return number_; }

    void accept() override;

private:
    QLineEdit* field_;
    QLabel* message_;
    std::uint64_t minimum_;
    QString belowMinimum_;
    std::optional<std::uint64_t> number_;
};
