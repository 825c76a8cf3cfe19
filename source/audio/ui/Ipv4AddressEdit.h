// An edit for a dotted IPv4 address: accepts only digits and dots in the address's shape and
// reports an address once it is complete and valid (on Enter or when focus leaves).
#pragma once

#include <QLineEdit>

class Ipv4AddressEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit Ipv4AddressEdit(QWidget* parent = nullptr);
    // True when the text is four numbers 0..255.
    bool HasValidAddress() const;

signals:
    // A complete, valid address the operator finished typing.
    void AddressEntered(const QString& address);
};
