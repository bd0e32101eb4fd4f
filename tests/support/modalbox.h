#pragma once
// The real modal boxes, answered from the test once they are open.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kktest {

// Runs `act` on the modal box as soon as it is open (the caller then opens it).
inline void whenModalOpen(std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start(10);
}

// A box's button by its role (OK, Yes, No, Cancel), or nullptr.
inline QAbstractButton* boxButton(QWidget* box, QDialogButtonBox::StandardButton which)
{
    auto* buttons = box->findChild<QDialogButtonBox*>();
    return buttons ? buttons->button(which) : nullptr;
}

} // namespace kktest
