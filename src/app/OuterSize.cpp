#include "OuterSize.h"

#include "WindowHelpers.h"

#include <QEvent>
#include <QWidget>

namespace {

class OuterSizeKeeper : public QObject {
public:
    explicit OuterSizeKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QStringLiteral("OuterSizeKeeper"));
        window->installEventFilter(this);
    }

    void set(const QSize& outer, bool keepCentred) {
        outer_ = outer;
        keepCentred_ = keepCentred;
        apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            if (frame() != appliedFrame_) apply();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QSize frame() const { return window_->frameGeometry().size() - window_->size(); }

    void apply() {
        if (applying_) return;
        applying_ = true;
        appliedFrame_ = frame();
        const QSize client = (outer_ - appliedFrame_).expandedTo(QSize(1, 1));
        if (client != window_->size()) window_->resize(client);
        if (keepCentred_) CenterForm(window_);
        applying_ = false;
    }

    QWidget* window_;
    QSize outer_;
    QSize appliedFrame_;
    bool keepCentred_ = false;
    bool applying_ = false;
};

}  // namespace

void SetOuterSize(QWidget* window, const QSize& outer, bool keepCentred) {
    QObject* found = window->findChild<QObject*>(QStringLiteral("OuterSizeKeeper"), Qt::FindDirectChildrenOnly);
    auto* keeper = found ? static_cast<OuterSizeKeeper*>(found) : new OuterSizeKeeper(window);
    keeper->set(outer, keepCentred);
}
