// Draws the program's pictures into a folder: the twelve toolbar pictures (hxtbr01.hxi to
// hxtbr12.hxi, 24 x 24), the workspace backgrounds for each screen width (hxback640.hxi to
// hxback1600.hxi) and the About picture (hxabout.hxi). They are PNG images under the
// program's own extension. Usage: hs_mkpictures <folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&)>;

// Colours shared by the toolbar drawers and the helpers below; the backgrounds and the About
// picture use their own literal colours.
const QColor Ink(40, 40, 48);
const QColor Navy(24, 54, 110);
const QColor Gold(232, 176, 32);
const QColor Red(200, 40, 40);
const QColor Green(40, 140, 70);

// Every toolbar picture starts as a 24 x 24 ARGB canvas filled with transparent pixels, so
// anything a drawer leaves untouched stays see-through around the shape.
QImage icon(const Draw& draw) {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// Round caps and joins soften line ends at this small size; 1.2 is the outline width most drawers
// use.
void pen(QPainter& p, const QColor& colour, double width = 1.2) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// Head is a circle of radius 3 * scale centred on (x, y); the body is a closed hump from (x -
// 5.5s, y + 10s) curving up to (x, y + 3.8s) and down again. At (12, 9) with scale 1 the head
// spans y 6 to 12 and the body y 12.8 to 19.
void person(QPainter& p, double x, double y, double scale, const QColor& colour) {
    pen(p, colour.darker(150), 1.0);
    p.setBrush(colour);
    p.drawEllipse(QPointF(x, y), 3.0 * scale, 3.0 * scale);
    QPainterPath body;
    body.moveTo(x - 5.5 * scale, y + 10 * scale);
    body.quadTo(x - 5.5 * scale, y + 3.8 * scale, x, y + 3.8 * scale);
    body.quadTo(x + 5.5 * scale, y + 3.8 * scale, x + 5.5 * scale, y + 10 * scale);
    body.closeSubpath();
    p.drawPath(body);
}

// The index here fixes the file name: main saves entry i as hxtbr with i + 1 padded to two digits,
// so reordering the array renames the pictures.
const Draw Toolbar[12] = {
    // Print: a printer with a sheet coming out.
    [](QPainter& p) {
        pen(p, Ink);
        p.setBrush(Qt::white);
        // The sheet is drawn first so the printer body drawn next covers its lower part; the
        // output sheet is drawn last to lie in front.
        p.drawRect(QRectF(6.5, 2.5, 11, 8));
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 15.5, 11, 6));
        pen(p, QColor(120, 120, 130), 0.8);
        p.drawLine(QPointF(8.5, 18), QPointF(15.5, 18));
        p.setBrush(Green);
        // No pen, so the status light is a plain dot without an outline.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(18.5, 12.5), 1.1, 1.1);
    },
    // Tournaments: a trophy.
    [](QPainter& p) {
        pen(p, Gold.darker(160));
        p.setBrush(Gold);
        QPainterPath cup;
        cup.moveTo(6, 3);
        cup.lineTo(18, 3);
        cup.quadTo(18, 13, 12, 14);
        cup.quadTo(6, 13, 6, 3);
        p.drawPath(cup);
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree: this one starts at the top and sweeps 180
        // degrees anticlockwise, giving the left handle; the next starts at the bottom for the
        // right handle.
        p.drawArc(QRectF(2.5, 4, 5, 6), 90 * 16, 180 * 16);
        p.drawArc(QRectF(16.5, 4, 5, 6), 270 * 16, 180 * 16);
        p.setBrush(Gold);
        p.drawRect(QRectF(10.5, 14, 3, 4));
        p.setBrush(QColor(110, 70, 30));
        p.drawRect(QRectF(6.5, 18, 11, 4));
    },
    // Teams: three team members.
    [](QPainter& p) {
        // The two back figures are drawn first and smaller; the red one is drawn last, larger and
        // lower, so it overlaps them as the front figure.
        person(p, 6, 7, 0.8, QColor(70, 120, 200));
        person(p, 18, 7, 0.8, Green);
        person(p, 12, 9, 1.0, Red);
    },
    // Divisions: a bracket.
    [](QPainter& p) {
        // Two pairs of lines join at x = 8, their results join at x = 14, and the final line runs
        // to x = 21 where the gold dot marks the winner.
        pen(p, Navy, 1.6);
        p.drawLine(QPointF(2, 4), QPointF(8, 4));
        p.drawLine(QPointF(2, 10), QPointF(8, 10));
        p.drawLine(QPointF(8, 4), QPointF(8, 10));
        p.drawLine(QPointF(8, 7), QPointF(14, 7));
        p.drawLine(QPointF(2, 14), QPointF(8, 14));
        p.drawLine(QPointF(2, 20), QPointF(8, 20));
        p.drawLine(QPointF(8, 14), QPointF(8, 20));
        p.drawLine(QPointF(8, 17), QPointF(14, 17));
        p.drawLine(QPointF(14, 7), QPointF(14, 17));
        p.drawLine(QPointF(14, 12), QPointF(21, 12));
        p.setBrush(Gold);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(21, 12), 2, 2);
    },
    // Schedule: a calendar page.
    [](QPainter& p) {
        pen(p, Ink);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 4.5, 17, 16));
        p.setBrush(Red);
        p.drawRect(QRectF(3.5, 4.5, 17, 4));
        pen(p, Ink, 1.4);
        p.drawLine(QPointF(8, 2.5), QPointF(8, 6));
        p.drawLine(QPointF(16, 2.5), QPointF(16, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 110));
        // A 3 by 4 grid of day cells, 3.6 apart across and 3.2 down: the last cell spans x 16.3 to
        // 18.5 and y 16.9 to 18.7, inside the page edge at 20.5.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(5.5 + col * 3.6, 10.5 + row * 3.2, 2.2, 1.8));
    },
    // Clubs: a pennant on a pole.
    [](QPainter& p) {
        pen(p, QColor(110, 70, 30), 1.6);
        p.drawLine(QPointF(5, 2), QPointF(5, 22));
        pen(p, Navy.darker(130));
        p.setBrush(Navy);
        QPainterPath flag;
        flag.moveTo(5.5, 3);
        flag.lineTo(21, 8);
        flag.lineTo(5.5, 13);
        flag.closeSubpath();
        p.drawPath(flag);
        p.setPen(Qt::NoPen);
        p.setBrush(Gold);
        p.drawEllipse(QPointF(10, 8), 2, 2);
    },
    // Captains: a person in a peaked cap.
    [](QPainter& p) {
        person(p, 12, 9, 1.25, QColor(70, 120, 200));
        pen(p, Navy.darker(140));
        p.setBrush(Navy);
        // A chord from 0 to 180 degrees is the upper half of the ellipse closed by a straight
        // line, drawn as the cap's crown; the next line is the peak.
        p.drawChord(QRectF(7.5, 3, 9, 8), 0, 180 * 16);
        p.drawLine(QPointF(15.5, 7), QPointF(19, 7.5));
        p.setPen(Qt::NoPen);
        p.setBrush(Gold);
        p.drawEllipse(QPointF(12, 5), 1, 1);
    },
    // Dogs: a paw print.
    [](QPainter& p) {
        // No outline: one large pad and four toes, drawn as filled ellipses only.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 75, 40));
        p.drawEllipse(QRectF(7, 11, 10, 9));
        p.drawEllipse(QRectF(3, 7, 4.5, 5.5));
        p.drawEllipse(QRectF(7.5, 3, 4.5, 5.5));
        p.drawEllipse(QRectF(12.5, 3, 4.5, 5.5));
        p.drawEllipse(QRectF(17, 7, 4.5, 5.5));
    },
    // Reports: a page of lines with a folded corner.
    [](QPainter& p) {
        pen(p, Ink);
        p.setBrush(Qt::white);
        QPainterPath page;
        page.moveTo(5.5, 2.5);
        page.lineTo(14.5, 2.5);
        page.lineTo(19.5, 7.5);
        page.lineTo(19.5, 21.5);
        page.lineTo(5.5, 21.5);
        page.closeSubpath();
        p.drawPath(page);
        p.drawLine(QPointF(14.5, 2.5), QPointF(14.5, 7.5));
        p.drawLine(QPointF(14.5, 7.5), QPointF(19.5, 7.5));
        pen(p, Navy, 1.0);
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(8, 10.5 + i * 2.2), QPointF(i % 2 ? 14 : 17, 10.5 + i * 2.2));
    },
    // Help: a question mark in a circle.
    [](QPainter& p) {
        pen(p, Navy.darker(130));
        // The light centre sits above and left of the circle's centre (12, 12) and fades to navy
        // at radius 12, shading the circle like a ball.
        QRadialGradient shade(QPointF(9, 8), 12);
        shade.setColorAt(0, QColor(110, 160, 240));
        shade.setColorAt(1, Navy);
        p.setBrush(shade);
        p.drawEllipse(QRectF(2, 2, 20, 20));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        // The pen colour is also the text colour, so setting white here makes the question mark
        // white.
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
    },
    // Close: a window with a red cross.
    [](QPainter& p) {
        pen(p, Ink);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 19, 17));
        p.setBrush(Navy);
        p.drawRect(QRectF(2.5, 3.5, 19, 4));
        // The cross is drawn after the window so it lies on top of the frame and title bar.
        pen(p, Red, 2.4);
        p.drawLine(QPointF(8, 10.5), QPointF(16, 18));
        p.drawLine(QPointF(16, 10.5), QPointF(8, 18));
    },
    // Exit: an open door and an arrow out.
    [](QPainter& p) {
        pen(p, Ink);
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(3.5, 2.5, 11, 19));
        p.setBrush(QColor(150, 95, 50));
        QPainterPath door;
        door.moveTo(3.5, 2.5);
        door.lineTo(10, 4.5);
        door.lineTo(10, 23);
        door.lineTo(3.5, 21.5);
        door.closeSubpath();
        p.drawPath(door);
        // A shaft and two short strokes meeting at the tip (21, 12) form the arrow.
        pen(p, Green, 2.2);
        p.drawLine(QPointF(12, 12), QPointF(21, 12));
        p.drawLine(QPointF(18, 9), QPointF(21, 12));
        p.drawLine(QPointF(18, 15), QPointF(21, 12));
    },
};

// A lane of hurdles running into the distance with the ball in the air: the sport's picture.
void drawLane(QPainter& p, const QRectF& area, double alpha) {
    // Layout as fractions of area: horizon 42% down, vanishing point 62% across, lane base from
    // 18% to 98% of the width, narrowing to 2% of the width at the horizon. alpha multiplies every
    // opacity used below.
    const double horizon = area.top() + area.height() * 0.42;
    const QPointF vanish(area.left() + area.width() * 0.62, horizon);
    const double baseLeft = area.left() + area.width() * 0.18;
    const double baseRight = area.left() + area.width() * 0.98;
    const double bottom = area.bottom();
    QPainterPath lane;
    lane.moveTo(baseLeft, bottom);
    lane.lineTo(vanish.x() - area.width() * 0.01, horizon);
    lane.lineTo(vanish.x() + area.width() * 0.01, horizon);
    lane.lineTo(baseRight, bottom);
    lane.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(18 * alpha)));
    p.drawPath(lane);
    // Hurdles at shrinking intervals towards the horizon.
    double t = 0.0;
    for (int i = 0; i < 5; ++i) {
        // Each hurdle moves 32% of the remaining way to the horizon, so t runs 0.32, 0.538, 0.686,
        // 0.786, 0.855 and the gaps shrink by a factor 0.68 each time.
        t += (1.0 - t) * 0.32;
        // Position, edges, height and inset all follow t linearly from the bottom edge towards the
        // vanishing point, which is what makes the row recede.
        const double y = bottom - (bottom - horizon) * t;
        const double left = baseLeft + (vanish.x() - baseLeft) * t;
        const double right = baseRight + (vanish.x() - baseRight) * t;
        const double h = (bottom - horizon) * 0.16 * (1.0 - t);
        const double w = (right - left) * 0.12;
        // Line width falls with distance, 3 * (1 - t), but never below 1.
        p.setPen(QPen(QColor(255, 255, 255, int(60 * alpha)), std::max(1.0, 3.0 * (1.0 - t))));
        p.drawLine(QPointF(left + w, y), QPointF(left + w, y - h));
        p.drawLine(QPointF(right - w, y), QPointF(right - w, y - h));
        p.drawLine(QPointF(left + w, y - h), QPointF(right - w, y - h));
    }
    // Ball at 33% across and 30% down, radius 5% of the height; the halo, 1.6 times wider, fades
    // to fully transparent at its rim and is drawn before the solid core.
    const QPointF ball(area.left() + area.width() * 0.33, area.top() + area.height() * 0.30);
    const double r = area.height() * 0.05;
    QRadialGradient glow(ball, r * 1.6);
    glow.setColorAt(0, QColor(255, 210, 80, int(140 * alpha)));
    glow.setColorAt(1, QColor(255, 210, 80, 0));
    p.setBrush(glow);
    p.setPen(Qt::NoPen);
    p.drawEllipse(ball, r * 1.6, r * 1.6);
    p.setBrush(QColor(255, 200, 60, int(200 * alpha)));
    p.drawEllipse(ball, r, r);
}

QImage background(int width, int height) {
    // No alpha channel is needed because the gradient fills every pixel before anything else is
    // drawn.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(30, 58, 96));
    sky.setColorAt(1, QColor(18, 84, 86));
    p.fillRect(image.rect(), sky);
    drawLane(p, QRectF(0, 0, width, height), 1.0);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Text height is a twelfth of the screen height, at least 18 pixels: 480 gives 40.
    font.setPixelSize(std::max(18, height / 12));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 46));
    // Shrinking the box by height / 30 on the right and bottom keeps the name off the corner: 16
    // pixels at 480 high.
    p.drawText(QRectF(0, 0, width - height / 30.0, height - height / 30.0), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("Heatsmith"));
    return image;
}

QImage about() {
    QImage image(450, 240, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 450, 240);
    shade.setColorAt(0, QColor(30, 58, 96));
    shade.setColorAt(1, QColor(18, 96, 90));
    p.fillRect(image.rect(), shade);
    // The lane fills only the right part of the picture, x 170 to 450, leaving the left side for
    // the text.
    drawLane(p, QRectF(170, 20, 280, 220), 1.4);
    p.setPen(QColor(255, 255, 255, 120));
    p.setBrush(Qt::NoBrush);
    // A 449 x 239 rectangle at 0.5 puts a one-pixel border on the outermost pixels.
    p.drawRect(QRectF(0.5, 0.5, 449, 239));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(24, 30, 400, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Heatsmith"));
    QFont text(QStringLiteral("DejaVu Sans"));
    text.setPixelSize(15);
    p.setFont(text);
    p.setPen(QColor(230, 236, 245));
    p.drawText(QRectF(26, 84, 400, 22), Qt::AlignLeft, QStringLiteral("Version 3.1"));
    p.drawText(QRectF(26, 110, 330, 44), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Flyball tournaments for the host club"));
    // The same font is reused at 11 pixels for the closing hint.
    text.setPixelSize(11);
    p.setFont(text);
    p.setPen(QColor(200, 210, 225));
    p.drawText(QRectF(26, 200, 400, 20), Qt::AlignLeft, QStringLiteral("Click to close"));
    return image;
}

// The format is named explicitly, so the image is written as PNG despite the .hxi extension; a
// failure is reported here and returns false so the caller can carry on.
bool save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "hs_mkpictures: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the tool run without a display unless the caller chose a
    // platform; it must be set before the application object exists.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application object is needed for text drawing; it also removes the arguments Qt
    // recognises, so the count below sees only the folder.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: hs_mkpictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists; a failure exits with 1 and no message.
    if (!QDir().mkpath(folder.path()))
        return 1;
    // Combining results with &= tries every picture even after one fails, then exits with 1 if any
    // failed.
    bool ok = true;
    for (int i = 0; i < 12; ++i)
        ok &= save(icon(Toolbar[i]),
                   folder.filePath(QStringLiteral("hxtbr%1.hxi").arg(i + 1, 2, 10, QLatin1Char('0'))));
    const struct {
        int width, height;
    } screens[] = {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 1024}, {1600, 1200}};
    for (const auto& s : screens)
        ok &=
            save(background(s.width, s.height), folder.filePath(QStringLiteral("hxback%1.hxi").arg(s.width)));
    ok &= save(about(), folder.filePath(QStringLiteral("hxabout.hxi")));
    return ok ? 0 : 1;
}
