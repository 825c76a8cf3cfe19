// An edit for a dotted IPv4 address: accepts only digits and dots in the address's shape. What the
// operator types is committed on Enter or when the focus leaves: a complete, valid address is
// reported once, anything else is refused. Until then a redraw leaves the typed text alone (see
// ShowAddress); Escape takes it back.
#pragma once

#include <QLineEdit>

class Ipv4AddressEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit Ipv4AddressEdit(QWidget* parent = nullptr);
    // True when the text is four numbers 0..255.
    bool HasValidAddress() const;
    // A redraw: shows the text unless the operator has typed something not yet committed.
    void ShowAddress(const QString& text);

signals:
    // A complete, valid address the operator finished typing.
    void AddressEntered(const QString& address);
    // Committed text that is not an address; the edit shows the gateway's again at the next
    // redraw.
    void AddressRefused(const QString& text);
    // Escape took the typed text back.
    void EditCancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Commit();
};
