#include "AppLogo.h"

#include <QPainter>
#include <QPainterPath>

QPixmap VelmoraLogo(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // The drum: three stacked discs.
    const QRectF body(s * 0.18, s * 0.22, s * 0.50, s * 0.60);
    const qreal cap = s * 0.14;
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0, QColor(30, 70, 150));
    shade.setColorAt(0.5, QColor(70, 130, 210));
    shade.setColorAt(1, QColor(25, 60, 130));
    p.setPen(QPen(QColor(15, 40, 90), s * 0.015));
    p.setBrush(shade);
    QPainterPath drum;
    drum.moveTo(body.left(), body.top() + cap / 2);
    drum.lineTo(body.left(), body.bottom() - cap / 2);
    drum.arcTo(QRectF(body.left(), body.bottom() - cap, body.width(), cap), 180, 180);
    drum.lineTo(body.right(), body.top() + cap / 2);
    drum.arcTo(QRectF(body.left(), body.top(), body.width(), cap), 0, 180);
    p.drawPath(drum);
    p.setBrush(Qt::NoBrush);
    for (qreal k : {0.33, 0.66}) {
        const qreal y = body.top() + (body.height() - cap) * k;
        p.drawArc(QRectF(body.left(), y, body.width(), cap), 180 * 16, 180 * 16);
    }
    p.setBrush(QColor(120, 175, 240));
    p.drawEllipse(QRectF(body.left(), body.top(), body.width(), cap));

    // The arrow turning back: restore.
    QPen arrow(QColor(230, 120, 20), s * 0.07, Qt::SolidLine, Qt::RoundCap);
    p.setPen(arrow);
    p.setBrush(Qt::NoBrush);
    const QRectF ring(s * 0.44, s * 0.40, s * 0.46, s * 0.46);
    p.drawArc(ring, 200 * 16, -250 * 16);
    const QPointF tip(ring.left() + s * 0.01, ring.center().y() + s * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 120, 20));
    p.drawPolygon(QPolygonF({tip + QPointF(-s * 0.09, -s * 0.06), tip + QPointF(s * 0.09, -s * 0.07),
                             tip + QPointF(s * 0.0, s * 0.09)}));
    return pixmap;
}

QIcon VelmoraIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 128}) icon.addPixmap(VelmoraLogo(size));
    return icon;
}
