/*
 * Looks up a report definition's sections and controls by name, ignoring letter case, and builds
 * controls for the definitions' tables. A section lookup runs through the five fixed sections and
 * then each group's header and footer; a control lookup goes through the section found. The
 * builders set kind, place, size and content and leave every other field at its default.
 */
#include "platform/report/ReportDefinition.h"

#include "platform/AppError.h"

namespace report {

ReportControl* ReportSection::control(const QString& controlName) {
    // Linear scan, so with two controls of one name the first in the vector wins.
    for (ReportControl& c : controls)
        if (c.name.compare(controlName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

ReportSection* ReportDefinition::section(const QString& sectionName) {
    const auto named = [&](ReportSection& s) {
        return s.name.compare(sectionName, Qt::CaseInsensitive) == 0;
    };
    // Fixed sections are searched before the groups, so a group section sharing a fixed section's
    // name is never found.
    for (ReportSection* s : {&reportHeader, &pageHeader, &detail, &pageFooter, &reportFooter})
        if (named(*s))
            return s;
    // Groups outer first, each header before its footer.
    for (ReportGroup& g : groups) {
        if (named(g.header))
            return &g.header;
        if (named(g.footer))
            return &g.footer;
    }
    return nullptr;
}

ReportControl& ReportDefinition::control(const QString& sectionName, const QString& controlName) {
    ReportSection* s = section(sectionName);
    ReportControl* c = s ? s->control(controlName) : nullptr;
    // A missing section and a missing control raise the same error, naming both as
    // section.control.
    if (!c)
        throw AppError(ErrNo::ItemNotFound,
                       QStringLiteral("Item cannot be found: %1.%2").arg(sectionName, controlName));
    return *c;
}

ReportControl label(const QString& name, int left, int top, int width, int height, const QString& caption,
                    std::optional<ReportFont> font, Qt::Alignment align) {
    ReportControl c;
    c.kind = ReportControl::Kind::Label;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.caption = caption;
    c.font = font;
    c.align = align;
    return c;
}

ReportControl textBox(const QString& name, int left, int top, int width, int height, const QString& field,
                      std::optional<ReportFont> font, Qt::Alignment align, const QString& format) {
    // A text box is a label with no caption, then given its field and format.
    ReportControl c = label(name, left, top, width, height, QString(), font, align);
    c.kind = ReportControl::Kind::TextBox;
    c.field = field;
    c.format = format;
    return c;
}

// A line gets no height, caption or font.
ReportControl line(const QString& name, int left, int top, int width) {
    ReportControl c;
    c.kind = ReportControl::Kind::Line;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = width;
    return c;
}

} // namespace report
