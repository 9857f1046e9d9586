// Shared by the tests of the data controls (grids, list and tree views, page controls): a form read
// from a description given inline, the peer of a control as its Qt class, and clicks on an item
// of an item view where the view draws it.
#pragma once

#include "vcl/controls_p.h"
#include "vcl/description.h"
#include "vcl/forms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include <memory>
#include <string>

namespace vcltest {

// A form read from ABody (the objects inside the form, in description syntax).
inline std::unique_ptr<vcl::TForm> ReadForm(const std::string& ABody, int AWidth = 500, int AHeight = 400) {
    auto form = std::make_unique<vcl::TForm>(nullptr);
    const std::string text = "frmTest: TForm {\n    Width = " + std::to_string(AWidth) +
                             "\n    Height = " + std::to_string(AHeight) + "\n" + ABody + "\n}\n";
    vcl::ReadComponent(form.get(), vcl::TDescription{"test.form", text});
    return form;
}

template <class T>
T* Found(const vcl::TComponent* AOwner, const char* AName) {
    return vcl::dyn_cast<T>(AOwner->FindComponent(AName));
}

template <class W>
W* PeerOf(const vcl::TControl* AControl) {
    return dynamic_cast<W*>(vcl::detail::TControlAccess::Peer(AControl));
}

// A press and release of the left button on AIndex where the view draws it, as the window system
// delivers it (the view takes the focus first).
inline void ClickIndex(QAbstractItemView* AView, const QModelIndex& AIndex, bool ADouble = false) {
    AView->scrollTo(AIndex);
    QWidget* target = AView->viewport();
    const QPointF at = AView->visualRect(AIndex).center();
    const QPointF global = target->mapToGlobal(at);
    QPointer<QWidget> guard(target);
    AView->setFocus(Qt::MouseFocusReason);
    const auto send = [&](QEvent::Type AType, Qt::MouseButtons AButtons) {
        if (guard == nullptr)
            return;
        QMouseEvent event(AType, at, global, Qt::LeftButton, AButtons, Qt::NoModifier);
        QApplication::sendEvent(guard, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (ADouble) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

} // namespace vcltest
