/*
 * Builds the nine report layouts in code and prepares a copy of one for a chosen event. Small
 * helpers (section, footer, base, titleLabels, raceGroup, postingLabel) assemble sections of
 * positioned controls, with places and sizes in twips. Each dr* maker binds its definition to a
 * ReportCommands function through dataMember, and its text boxes to that function's column names.
 * definition() looks a maker up by report name and returns a new definition. configure() must then
 * run on that copy: it reads the event's row and sets captions, visibility and page breaks,
 * finding sections and controls by the names the makers gave them.
 */
#include "reports/ReportDefinitions.h"

#include "core/ListRoutines.h"
#include "core/ProgramTexts.h"
#include "events/EventRules.h"
#include "reports/ReportMessages.h"

#include <QLocale>
#include <QMap>
#include <QRect>
#include <functional>

namespace reports {
namespace {

using report::label;
using report::line;
using report::ReportControl;
using report::ReportDefinition;
using report::ReportFont;
using report::ReportSection;
using report::textBox;

// Every section name, control name, field name and fixed caption in this file passes through here
// as Latin-1.
QString S(const char* text) {
    return QString::fromLatin1(text);
}

// Arguments go points, bold, italic, underline, so font(14.25, true, true) is bold italic and
// font(12) is plain.
ReportFont font(double points, bool bold = false, bool italic = false, bool underline = false) {
    return ReportFont{points, bold, italic, underline};
}

// The controls are moved in. With the default empty list it makes a blank band, so
// section("Section2", 0) closes a group and prints nothing.
ReportSection section(const char* name, int height, QVector<ReportControl> controls = {}) {
    ReportSection s;
    s.name = S(name);
    s.height = height;
    s.controls = std::move(controls);
    return s;
}

// The page footer most reports share: where its four labels go.
struct FooterPlace {
    // Height of the footer section the places below fit in.
    int height;
    // Text of Label5, the left-hand label; the other three print the shared program texts.
    QString caption;
    // Each rectangle is x, y, width, height in the footer. Label8 usually sits on a second row,
    // for example y 220 in RsFooter.
    QRect label5, label6, label7, label8;
};

// Label5 gets the caption, left aligned. Label6 gets the contact email, right aligned. Label7 and
// Label8 get the home page and the ownership notice, centred. All four are 8.25 points. The lambda
// captures small by reference and is only called inside this return.
ReportSection footer(const char* name, const FooterPlace& f) {
    const ReportFont small = font(8.25);
    const auto place = [&](const char* n, const QRect& r, const QString& text, Qt::Alignment a) {
        return label(S(n), r.x(), r.y(), r.width(), r.height(), text, small, a);
    };
    return section(name, f.height,
                   {place("Label5", f.label5, f.caption, Qt::AlignLeft),
                    place("Label6", f.label6, programtexts::contactEmail(), Qt::AlignRight),
                    place("Label7", f.label7, programtexts::homePage(), Qt::AlignHCenter),
                    place("Label8", f.label8, programtexts::ownershipNotice(), Qt::AlignHCenter)});
}

// Shared by drRS and drRSRing. drRSSingle copies it and shifts Label6, so changing a rectangle
// here moves that label in all three.
const FooterPlace RsFooter{440,
                           msg::reports::CreatedBy,
                           {0, 0, 3600, 225},
                           {7200, 0, 3600, 225},
                           {3600, 0, 3606, 225},
                           {3600, 220, 3600, 220}};

// The event name and date over the page, as every schedule starts.
QVector<ReportControl> titleLabels() {
    // Both captions are left empty. configure fills them through setTitle, which finds them by the
    // names lblTournyName and lblDate, so renaming either leaves the title blank. Together they
    // take the top 650 of a header, and column headings start below that.
    return {label(S("lblTournyName"), 0, 0, 10772, 350, {}, font(15.75, true), Qt::AlignHCenter),
            label(S("lblDate"), 0, 350, 10770, 300, {}, font(12, true), Qt::AlignHCenter)};
}

// dataMember names the ReportCommands function whose rows feed the report. The font given here is
// the report's default for controls that set none.
ReportDefinition base(const char* name, const char* member, QLatin1StringView caption, int width,
                      double points) {
    ReportDefinition d;
    d.name = S(name);
    d.dataMember = S(member);
    d.caption = caption;
    d.width = width;
    d.font = font(points);
    return d;
}

// Builds the racing schedule across all rings. Its detail binds RaceNum, ring, Expr1001, TeamLeft
// and TeamRight from decmdRS_Grouping.
ReportDefinition drRS() {
    ReportDefinition d = base("drRS", "decmdRS_Grouping", msg::reports::RacingSchedule, 10800, 8.25);
    const ReportFont head = font(12, true), body = font(11.25);
    QVector<ReportControl> header = titleLabels();
    header << label(S("Label1"), 0, 800, 650, 280, S("Race"), head)
           << label(S("Label9"), 740, 800, 590, 285, S("Ring"), head)
           << label(S("Label2"), 1450, 800, 450, 280, S("Div"), head)
           << label(S("Label3"), 2050, 800, 4287, 280, S("Left"), head, Qt::AlignHCenter)
           << label(S("Label4"), 6480, 800, 4287, 280, S("Right"), head, Qt::AlignHCenter);
    d.pageHeader = section("PageHeader", 1085, header);
    // The group header holds only this hidden ring box, 1 high, so a new group adds almost no
    // space between races.
    ReportControl ring = textBox(S("Text6"), 3024, 0, 1005, 1, S("ring"));
    ring.hidden = true;
    // One continuous list: the race groups start no new page.
    d.groups << report::ReportGroup{section("Section1", 1, {ring}), section("Section2", 0)};
    // The "0" format prints the race number with no decimals.
    d.detail = section("decmdRS_Detail", 300,
                       {textBox(S("Text1"), 0, 0, 650, 300, S("RaceNum"), body, Qt::AlignHCenter, S("0")),
                        textBox(S("Text3"), 740, 0, 590, 300, S("ring"), body, Qt::AlignHCenter),
                        textBox(S("Text2"), 1450, 0, 450, 300, S("Expr1001"), body, Qt::AlignHCenter),
                        textBox(S("Text4"), 2050, 0, 4287, 300, S("TeamLeft"), body),
                        textBox(S("Text5"), 6480, 0, 4320, 300, S("TeamRight"), body)});
    d.pageFooter = footer("PageFooter", RsFooter);
    return d;
}

// Builds the same schedule without a ring column. The Div, Left and Right columns move left to
// fill the gap.
ReportDefinition drRSSingle() {
    ReportDefinition d = base("drRSSingle", "decmdRSSingle", msg::reports::RacingSchedule, 10800, 8.25);
    const ReportFont head = font(12.75, true), body = font(11.25);
    QVector<ReportControl> header = titleLabels();
    header << label(S("Label1"), 0, 800, 650, 320, S("Race"), head)
           << label(S("Label2"), 740, 800, 450, 320, S("Div"), head)
           << label(S("Label3"), 1440, 800, 4584, 330, S("Left"), head, Qt::AlignHCenter)
           << label(S("Label4"), 6192, 800, 4584, 330, S("Right"), head, Qt::AlignHCenter);
    d.pageHeader = section("PageHeader", 1130, header);
    d.detail = section("decmdRS_Detail", 300,
                       {textBox(S("Text1"), 0, 0, 650, 300, S("RaceNum"), body, Qt::AlignHCenter, S("0")),
                        textBox(S("Text2"), 740, 0, 450, 300, S("Expr1001"), body, Qt::AlignHCenter),
                        textBox(S("Text4"), 1440, 0, 4584, 300, S("TeamLeft"), body),
                        textBox(S("Text5"), 6192, 0, 4584, 300, S("TeamRight"), body)});
    // moveLeft keeps the width, so Label6 goes from x 7200 to 7199 and stays 3600 wide. The shared
    // RsFooter is left unchanged.
    FooterPlace f = RsFooter;
    f.label6.moveLeft(7199);
    d.pageFooter = footer("PageFooter", f);
    return d;
}

// Builds the schedule for one ring. lblRing is created empty under the title and gets "Ring n"
// from configure. The header is 1293 high to fit that extra row.
ReportDefinition drRSRing() {
    ReportDefinition d = base("drRSRing", "decmdRSRing", msg::reports::RacingSchedule, 10800, 8.25);
    const ReportFont head = font(12, true), body = font(11.25);
    QVector<ReportControl> header = titleLabels();
    header << label(S("lblRing"), 0, 650, 10770, 250, {}, font(11.25, true), Qt::AlignHCenter)
           << label(S("Label1"), 0, 1000, 640, 285, S("Race"), head)
           << label(S("Label2"), 750, 1008, 450, 285, S("Div"), head)
           << label(S("Label3"), 1440, 1008, 4584, 285, S("Left"), head, Qt::AlignHCenter)
           << label(S("Label4"), 6192, 1000, 4584, 285, S("Right"), head, Qt::AlignHCenter);
    d.pageHeader = section("PageHeader", 1293, header);
    d.detail = section("decmdRS_Detail", 300,
                       {textBox(S("Text1"), 0, 0, 640, 300, S("RaceNum"), body, Qt::AlignHCenter, S("0")),
                        textBox(S("Text2"), 750, 0, 450, 300, S("Expr1001"), body, Qt::AlignHCenter),
                        textBox(S("Text4"), 1440, 0, 4584, 300, S("TeamLeft"), body),
                        textBox(S("Text5"), 6192, 0, 4584, 300, S("TeamRight"), body)});
    d.pageFooter = footer("PageFooter", RsFooter);
    return d;
}

// Builds the schedule by team. It has two nested groups, club then team, over decmdRS_Grouping's
// sibling decmdRSTeams1_Grouping. That command's columns are lower case (racenum, teamleft,
// teamright) and its division is Expr1007.
ReportDefinition drRSTeam() {
    ReportDefinition d =
        base("drRSTeam", "decmdRSTeams1_Grouping", msg::reports::RacingScheduleByTeam, 10772, 8.25);
    d.pageHeader = section("PageHeader", 795, titleLabels());
    const ReportFont clubFont = font(14.25, true, true), teamFont = font(14.25, true), head = font(12, true),
                     body = font(11.25);
    ReportControl clubname = textBox(S("Text4"), 0, 50, 6336, 300, S("clubname"), clubFont);
    ReportControl clubnum = textBox(S("Text6"), 7200, 50, 870, 300, S("clubnum"), clubFont);
    // A chained assignment gives both club controls the same dark red.
    clubname.color = clubnum.color = QColor(128, 0, 0);
    ReportSection club = section("Section1", 405, {line(S("Line1"), 0, 5, 10770), clubname, clubnum});
    // Each club header starts a new page, so every club's teams print on pages of their own.
    club.pageBreak = true;
    QVector<ReportControl> team{textBox(S("Text7"), 144, 30, 7200, 285, S("teamname"), teamFont),
                                label(S("Label9"), 7600, 30, 855, 285, S("Ring:"), teamFont),
                                textBox(S("Text8"), 8496, 30, 435, 285, S("ring"), teamFont)};
    // Only the team name, "Ring:" and ring controls get this colour. The column headings are
    // appended after the loop and keep the default.
    for (ReportControl& c : team)
        c.color = QColor(60, 111, 104);
    team << label(S("Label1"), 450, 330, 640, 330, S("Race"), head)
         << label(S("Label2"), 1230, 330, 450, 330, S("Div"), head)
         << label(S("Label3"), 1872, 330, 4320, 330, S("Left"), head, Qt::AlignHCenter)
         << label(S("Label4"), 6430, 330, 4320, 330, S("Right"), head, Qt::AlignHCenter);
    // Order matters: the club group is added first, so it encloses the team group added next. The
    // club footer draws a rule under the club's last team.
    d.groups << report::ReportGroup{club, section("Section2", 90, {line(S("Line2"), 0, 50, 10770)})};
    d.groups << report::ReportGroup{section("Section3", 660, team), section("Section4", 0)};
    d.detail = section("decmdRS_Detail", 300,
                       {textBox(S("Text1"), 450, 0, 640, 300, S("racenum"), body, Qt::AlignHCenter, S("0")),
                        textBox(S("Text2"), 1230, 0, 450, 300, S("Expr1007"), body, Qt::AlignHCenter),
                        textBox(S("Text3"), 1872, 0, 4320, 300, S("teamleft"), body),
                        textBox(S("Text5"), 6430, 0, 4320, 300, S("teamright"), body)});
    d.pageFooter = footer("PageFooter", {435,
                                         msg::reports::CreatedBy,
                                         {0, 0, 3888, 225},
                                         {6768, 0, 3888, 225},
                                         {3888, 0, 2880, 225},
                                         {3888, 225, 2880, 210}});
    return d;
}

// Builds divisions and formats. Its page header is named Section2, and configure's setTitle for
// drFormats looks for exactly that name.
ReportDefinition drFormats() {
    ReportDefinition d =
        base("drFormats", "decmdFormats_Grouping", msg::reports::DivisionalFormats, 10800, 8.25);
    d.pageHeader = section("Section2", 1140,
                           {label(S("lblTournyName"), 0, 0, 10770, 405, {}, font(18, true), Qt::AlignHCenter),
                            label(S("lblRptName"), 0, 400, 10770, 345, S("Divisions and Formats"),
                                  font(14.25, true), Qt::AlignHCenter),
                            label(S("lblDate"), 0, 750, 10770, 270, {}, font(12, true), Qt::AlignHCenter)});
    const ReportFont head = font(12, true, true);
    QVector<ReportControl> division{
        textBox(S("Text1"), 0, 0, 2880, 300, S("Expr1000"), head),
        label(S("Label1"), 3024, 0, 570, 300, S("Ring"), head),
        textBox(S("Text2"), 3700, 0, 435, 285, S("ring"), head),
        label(S("Label2"), 4752, 0, 1125, 300, S("Breakout"), head),
        textBox(S("Text5"), 5904, 0, 996, 300, S("Expr1002"), head, Qt::AlignRight, S("0.000"))};
    for (ReportControl& c : division)
        c.color = QColor(128, 0, 0);
    QVector<ReportControl> formats{textBox(S("Text6"), 300, 300, 2535, 300, S("Expr1003"), head),
                                   textBox(S("Text8"), 2880, 300, 200, 300, S("Expr1005"), head),
                                   textBox(S("Text7"), 3402, 300, 3968, 300, S("Expr1004"), head)};
    for (ReportControl& c : formats)
        c.color = QColor(60, 111, 104);
    // The division and format rows form one group header, Section6. configure hides its Label1 and
    // Text2 (the ring) when the event has one ring. The "0.000" format prints Expr1002 with three
    // decimals.
    d.groups << report::ReportGroup{section("Section6", 600, division + formats), section("Section7", 300)};
    const ReportFont body = font(11.25);
    d.detail =
        section("Section1", 300,
                {textBox(S("Text3"), 567, 0, 6489, 300, S("Expr1006"), body),
                 textBox(S("Text4"), 7344, 0, 1140, 300, S("seedtime"), body, Qt::AlignLeft, S("0.000"))});
    d.pageFooter = footer("Section3", {455,
                                       msg::reports::CreatedByOneBlank,
                                       {0, 0, 3600, 225},
                                       {7200, 0, 3600, 225},
                                       {3600, 0, 3600, 225},
                                       {3600, 230, 3600, 225}});
    return d;
}

// Builds the seed list. The title sits in the report header, Section4, which is where configure
// sends the event name and date.
ReportDefinition drSeedList() {
    ReportDefinition d = base("drSeedList", "decmdSeedList", msg::reports::SeedList, 10368, 9.75);
    // Title on the first page only; the headings repeat on every page.
    d.reportHeader =
        section("Section4", 630,
                {label(S("lblTournyName"), 0, 0, 10368, 285, {}, font(15.75, true), Qt::AlignHCenter),
                 label(S("lblDate"), 0, 290, 10368, 285, {}, font(14.25, true), Qt::AlignHCenter)});
    const ReportFont head = font(12, true), body = font(12);
    // Line1 and Line2 are drawn at the same place.
    d.pageHeader = section("Section2", 300,
                           {label(S("Label1"), 0, 0, 6480, 300, S("Team Name"), head),
                            label(S("Label2"), 6768, 0, 1305, 300, S("Seed Time"), head),
                            label(S("Label3"), 8352, 0, 2010, 300, S("Class"), head),
                            line(S("Line1"), 0, 288, 10368), line(S("Line2"), 0, 288, 10368)});
    d.detail =
        section("Section1", 288,
                {textBox(S("Text1"), 0, 0, 6480, 285, S("Expr1000"), body),
                 textBox(S("Text2"), 6768, 0, 1290, 285, S("seedtime"), body, Qt::AlignLeft, S("0.000")),
                 textBox(S("Text3"), 8352, 0, 2010, 285, S("Expr1002"), body)});
    d.pageFooter = footer("Section3", {435,
                                       msg::reports::MakerName,
                                       {0, 0, 3168, 225},
                                       {7200, 0, 3165, 225},
                                       {3600, 0, 2880, 225},
                                       {3600, 225, 2880, 210}});
    return d;
}

// Builds the club owner list, 14115 wide. It is the only report whose date (lblDate1) is today's
// rather than the event's, and configure sets it without reading any event.
ReportDefinition drAllOwners() {
    ReportDefinition d =
        base("drAllOwners", "decmdAllOwners", msg::reports::ClubOwnerInformation, 14115, 8.25);
    d.reportHeader =
        section("Section4", 885,
                {label(S("lblrptName"), 0, 0, 14112, 370, S("Club Owner Contact Information"),
                       font(15.75, true, false, true), Qt::AlignHCenter),
                 label(S("lblDate1"), 0, 450, 14112, 315, {}, font(12, true), Qt::AlignHCenter)});
    const ReportFont head = font(11.25, true), body = font(9.75);
    d.pageHeader = section(
        "Section2", 345,
        {label(S("Label1"), 0, 0, 1550, 300, S("Owner Name"), head, Qt::AlignHCenter),
         label(S("Label2"), 1701, 0, 2505, 300, S("Club Name"), head, Qt::AlignHCenter),
         label(S("Label3"), 4350, 0, 9762, 300, S("Contact Information"), head, Qt::AlignHCenter),
         line(S("Line1"), 0, 288, 14112), line(S("Line2"), 0, 288, 14112), line(S("Line3"), 0, 277, 14112)});
    // canGrow lets a long email address add height to its row instead of being cut off.
    ReportControl mail = textBox(S("Text8"), 11100, 0, 3012, 300, S("capemail"), body);
    mail.canGrow = true;
    d.detail = section("Section1", 300,
                       {textBox(S("Text1"), 0, 0, 1550, 300, S("Expr1000"), body),
                        textBox(S("Text2"), 1701, 0, 2505, 300, S("clubname"), body),
                        textBox(S("Text3"), 4350, 0, 2267, 300, S("capaddr"), body),
                        textBox(S("Text4"), 6803, 0, 1300, 300, S("capcity"), body),
                        textBox(S("Text5"), 8300, 0, 340, 300, S("capprov"), body),
                        textBox(S("Text6"), 8750, 0, 810, 300, S("cappc"), body),
                        textBox(S("Text7"), 9638, 0, 1300, 300, S("capphone"), body), mail});
    d.pageFooter = footer("Section3", {513,
                                       msg::reports::CreatedBy,
                                       {0, 0, 4320, 225},
                                       {9792, 0, 4320, 225},
                                       {4320, 0, 5472, 225},
                                       {4320, 225, 5472, 225}});
    return d;
}

// The hidden ring box a race group header holds: of no height, it prints nothing.
report::ReportGroup raceGroup(const char* ringName, int left, int width) {
    ReportControl ring = textBox(S(ringName), left, 0, width, 0, S("ring"));
    ring.hidden = true;
    return report::ReportGroup{section("Section6", 0, {ring}), section("Section7", 0)};
}

// Builds the posting time sheet: one 2385-high detail band per race over decmdRS_Grouping, with
// the breakout time in red.
ReportDefinition drPostTime() {
    ReportDefinition d = base("drPostTime", "decmdRS_Grouping", msg::reports::PostingTimeSheets, 10785, 8.25);
    d.groups << raceGroup("Text2", 1584, 1152);
    const ReportFont body = font(11.25);
    ReportControl breakout =
        textBox(S("Text6"), 9638, 0, 1125, 300, S("Expr1004"), font(11.25, true), Qt::AlignRight, S("0.000"));
    breakout.color = QColor(255, 0, 0);
    QVector<ReportControl> c{
        textBox(S("Text1"), 0, 0, 567, 300, S("RaceNum"), body, Qt::AlignHCenter, S("0")),
        textBox(S("Text7"), 730, 0, 435, 285, S("ring"), body),
        textBox(S("Text3"), 1008, 0, 405, 300, S("Expr1001"), body, Qt::AlignHCenter),
        textBox(S("Text4"), 1872, 0, 3744, 300, S("TeamLeft"), body),
        textBox(S("Text5"), 5800, 0, 3744, 300, S("TeamRight"), body),
        breakout};
    // These are the tops of five writing lines per team, 400 apart, from 600 to 2200.
    const int tops[] = {600, 1000, 1400, 1800, 2200};
    // Line6 to Line10 go under the left team at x 2828, and Line1 to Line5 go under the right team
    // at x 6510. Line11 below, at 2300, separates races.
    for (int i = 0; i < 5; ++i)
        c << line(QStringLiteral("Line%1").arg(6 + i), 2828, tops[i], 1710);
    for (int i = 0; i < 5; ++i)
        c << line(QStringLiteral("Line%1").arg(1 + i), 6510, tops[i], 1710);
    c << line(S("Line11"), 0, 2300, 10772);
    d.detail = section("Section1", 2385, c);
    return d;
}

// One label of the posting labels; the right lane's differs in names and places only.
struct LabelSide {
    // Control names of the lane's header controls, and the field the team box binds (TeamLeft or
    // TeamRight).
    const char *raceNum, *division, *breakCaption, *breakout, *ringCaption, *ring, *team, *teamField;
    // x positions of those controls, and the team box's width.
    int raceLeft, divisionLeft, breakCaptionLeft, breakoutLeft, ringCaptionLeft, ringLeft, teamLeft,
        teamWidth;
    // The first number of each run of numbered labels or lines, and the x of each run. For the
    // left lane, firstHeatLabel 3 gives Label3 to Label7.
    int firstHeatLabel, heatLeft, firstLine, lineLeft, lastLineLeft, firstResult, resultLeft, firstMark,
        markLeft;
    // The vertical offset added to result and mark labels. Also the numbers and places of the
    // Race, W L T and Points box, the box's line, the product label and the web label.
    int resultTopShift, firstBox, boxLeft, boxLine, productName, productLeft, productTop, webName, webLeft,
        webWidth;
};

// Produces one lane of a posting label. It holds a header row (race, division, breakout, ring,
// team), five heat rows, a Race / W L T / Points box and two maker texts. drPostTimeLabels puts a
// left and a right lane side by side.
QVector<ReportControl> postingLabel(const LabelSide& s) {
    const ReportFont big = font(12, true), small = font(8.25);
    // For example named("Label", 3 + 2) gives "Label5".
    const auto named = [](const char* prefix, int n) { return S(prefix) + QString::number(n); };
    const QColor red(255, 0, 0), magenta(240, 0, 150);
    QVector<ReportControl> c;
    c << textBox(S(s.raceNum), s.raceLeft, 0, 799, 300, S("RaceNum"), big, Qt::AlignLeft, S("0"))
      << textBox(S(s.division), s.divisionLeft, 0, 720, 300, S("Expr1001"), big, Qt::AlignHCenter);
    ReportControl caption = label(S(s.breakCaption), s.breakCaptionLeft, 0, 1200, 300, S("Breakout:"), big);
    ReportControl breakout =
        textBox(S(s.breakout), s.breakoutLeft, 0, 930, 300, S("Expr1004"), big, Qt::AlignRight, S("0.000"));
    caption.color = breakout.color = red;
    c << caption << breakout << label(S(s.ringCaption), s.ringCaptionLeft, 300, 435, 255, S("Ring:"), small)
      << textBox(S(s.ring), s.ringLeft, 300, 255, 255, S("ring"), small)
      << textBox(S(s.team), s.teamLeft, 300, s.teamWidth, 300, S(s.teamField), font(11.25, false, true));
    const int heatTops[] = {720, 1125, 1530, 1920, 2325};
    const int lineTops[] = {915, 1305, 1710, 2115, 2520};
    for (int i = 0; i < 5; ++i) {
        // The first heat row is 210 high and the others 195.
        const int h = i == 0 ? 210 : 195;
        // The shift moves only the result and mark labels. The heat number labels stay at
        // heatTops, so on the right lane (shift 15) the results sit 15 below their numbers.
        const int top = heatTops[i] + s.resultTopShift;
        c << label(named("Label", s.firstHeatLabel + i), s.heatLeft, heatTops[i], 150, h,
                   QString::number(i + 1), small);
        // Only the fifth line can take its own x. The left lane uses 480 for all five. The right
        // lane uses 6420 for the first four and 6436 for the last.
        c << line(named("Line", s.firstLine + i), i == 4 ? s.lastLineLeft : s.lineLeft, lineTops[i], 1710);
        ReportControl result =
            label(named("Label", s.firstResult + i), s.resultLeft, top, 645, h, S("W   L   T"), small);
        result.color = magenta;
        ReportControl mark = label(named("Label", s.firstMark + i), s.markLeft, top, 645, h, S("C    U"),
                                   small, Qt::AlignHCenter);
        mark.color = red;
        c << result << mark;
    }
    // The box uses three consecutive numbers from firstBox: Race, then W L T, then Points, so the
    // left lane gets Label23, Label24 and Label25.
    ReportControl wlt = label(named("Label", s.firstBox + 1), s.boxLeft, 930, 1215, 240, S("W     L     T"),
                              font(9.75), Qt::AlignHCenter);
    wlt.color = magenta;
    c << label(named("Label", s.firstBox), s.boxLeft, 660, 1215, 255, S("Race"), font(11.25),
               Qt::AlignHCenter)
      << wlt
      << label(named("Label", s.firstBox + 2), s.boxLeft, 1335, 1215, 255, S("Points"), font(11.25),
               Qt::AlignHCenter)
      << line(named("Line", s.boxLine), s.boxLeft, 1800, 1215);
    ReportControl product = label(named("Label", s.productName), s.productLeft, s.productTop, 1200, 660,
                                  msg::reports::MakerName, font(8.25, true), Qt::AlignHCenter);
    product.color = QColor(128, 0, 0);
    ReportControl web = label(named("Label", s.webName), s.webLeft, 2560, s.webWidth, 225,
                              programtexts::homePage(), font(8.25, true), Qt::AlignHCenter);
    web.color = QColor(128, 64, 0);
    c << product << web;
    return c;
}

// Builds the time posting labels: one 2860-high detail band per race, carrying a left-team lane
// and a right-team lane.
ReportDefinition drPostTimeLabels() {
    ReportDefinition d =
        base("drPostTimeLabels", "decmdRS_Grouping", msg::reports::TimePostingLabels, 11010, 8.25);
    d.groups << raceGroup("Text9", 1140, 1425);
    // The right lane's heat results and marks sit 15 twips lower than the left's, as designed.
    const LabelSide left{"Text1", "Text3", "Label1", "Text7", "Label43", "Text10", "Text4", "TeamLeft", 0,
                         1035,    2940,    4185,     0,       465,       810,      4290,    3,          315,
                         6,       480,     480,      13,      2220,      29,       2970,    0,          23,
                         3780,    11,      39,       3825,    1950,      41,       0,       5055};
    const LabelSide right{"Text2",     "Text8", "Label2", "Text6", "Label44", "Text11", "Text5",
                          "TeamRight", 5936,    6960,     8895,    10080,     5940,     6405,
                          6765,        4230,    8,        6240,    1,         6420,     6436,
                          18,          8175,    34,       8895,    15,        26,       9705,
                          12,          40,      9705,     1935,    42,        5970,     4995};
    // Both lanes go into one band, so configure's setHidden on Section1 reaches the ring controls
    // of both (Text10, Label43, Text11, Label44).
    d.detail = section("Section1", 2860, postingLabel(left) + postingLabel(right));
    return d;
}

// Start-up steps set controls by name; a control a definition does not hold yet is skipped.
void setCaption(ReportDefinition& d, const char* sectionName, const char* controlName, const QString& text) {
    // A missing section and a missing control are skipped in the same way, with no error.
    if (ReportSection* s = d.section(S(sectionName)))
        if (ReportControl* c = s->control(S(controlName)))
            c->caption = text;
}

void setHidden(ReportDefinition& d, const char* sectionName, std::initializer_list<const char*> names,
               bool hidden) {
    // Every name found in the section gets the same hidden value. Names not found are ignored one
    // by one.
    if (ReportSection* s = d.section(S(sectionName)))
        for (const char* n : names)
            if (ReportControl* c = s->control(S(n)))
                c->hidden = hidden;
}

// It has no effect when the definition has no section of that name.
void setPageBreak(ReportDefinition& d, const char* sectionName, bool pageBreak) {
    if (ReportSection* s = d.section(S(sectionName)))
        s->pageBreak = pageBreak;
}

struct EventRow {
    QString name;
    QDate date;
    // This stays 1 when the row's value is not set by readEvent.
    int numrings = 1;
};

// The event number is bound as a parameter. Only the first row's eventname, date and numrings are
// read.
EventRow readEvent(db::Connection& conn, const QString& eventnum) {
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT eventname, date, numrings FROM Tournys WHERE eventnum = ?"), {eventnum});
    EventRow row;
    row.name = rs.text(QStringLiteral("eventname")); // raises when there is no row
    // The stored date is text, turned into a QDate by the events rules.
    row.date = events::dateFromText(rs.text(QStringLiteral("date")));
    row.numrings = rs.value(QStringLiteral("numrings")).toInt();
    return row;
}

// The title labels must sit in the named section. The date is printed in the system's long format.
void setTitle(ReportDefinition& d, const char* sectionName, const EventRow& e) {
    setCaption(d, sectionName, "lblTournyName", e.name);
    setCaption(d, sectionName, "lblDate", longDate(e.date));
}

} // namespace

// The map is built on the first call. Each lookup then calls its maker, so every caller gets a new
// definition, and configure's changes never carry into a later one. Names match exactly, case
// included.
report::ReportDefinition definition(const QString& reportName) {
    static const QMap<QString, std::function<ReportDefinition()>> makers{
        {S("drRS"), drRS},
        {S("drRSSingle"), drRSSingle},
        {S("drRSRing"), drRSRing},
        {S("drRSTeam"), drRSTeam},
        {S("drFormats"), drFormats},
        {S("drSeedList"), drSeedList},
        {S("drAllOwners"), drAllOwners},
        {S("drPostTime"), drPostTime},
        {S("drPostTimeLabels"), drPostTimeLabels},
    };
    const auto it = makers.constFind(reportName);
    if (it == makers.cend())
        throw AppError(ErrNo::ItemNotFound, S("No report is named ") + reportName);
    return (*it)();
}

// Chooses what to do by the definition's own name, not by an argument. The checks below are
// separate ifs, and each report matches at most one group of them.
void configure(report::ReportDefinition& d, db::Connection& conn, const QString& eventnum, int ring) {
    const QString name = d.name;
    if (name == QLatin1String("drAllOwners")) {
        // drAllOwners returns here before reading the event, so it needs no valid event number.
        setCaption(d, "Section4", "lblDate1", longDate(mdlProgCode::Today()));
        return;
    }
    // Every other name reads the event row first, which raises when the number has no row. This
    // happens even for a name no check below matches.
    const EventRow e = readEvent(conn, eventnum);
    // Only exactly 1 counts as one ring. Any other stored value, such as 2, shows the ring
    // controls and turns on page breaks.
    const bool oneRing = e.numrings == 1;
    if (name == QLatin1String("drRS") || name == QLatin1String("drRSSingle") ||
        name == QLatin1String("drRSRing") || name == QLatin1String("drRSTeam"))
        setTitle(d, "PageHeader", e);
    if (name == QLatin1String("drRSRing"))
        setCaption(d, "PageHeader", "lblRing", msg::reports::RingPrefix + QString::number(ring));
    if (name == QLatin1String("drRSTeam"))
        setHidden(d, "Section3", {"Label9", "Text8"}, oneRing);
    if (name == QLatin1String("drFormats")) {
        setTitle(d, "Section2", e);
        setHidden(d, "Section6", {"Label1", "Text2"}, oneRing);
    }
    if (name == QLatin1String("drSeedList"))
        setTitle(d, "Section4", e);
    if (name == QLatin1String("drPostTime")) {
        // With more rings, every ring group starts on a new page.
        setPageBreak(d, "Section6", !oneRing);
        setHidden(d, "Section1", {"Text7"}, oneRing);
        // Text3, the division, is built at 1008, which overlaps the ring box Text7 at 730 (width
        // 435). So when the ring shows, the division moves to 1440, and it returns to 1008 when
        // the ring is hidden.
        if (ReportSection* s = d.section(S("Section1")))
            if (ReportControl* c = s->control(S("Text3")))
                c->left = oneRing ? 1008 : 1440;
    }
    if (name == QLatin1String("drPostTimeLabels")) {
        // The same page break and ring hiding as the posting sheet, applied to both lanes' ring
        // controls.
        setPageBreak(d, "Section6", !oneRing);
        setHidden(d, "Section1", {"Text10", "Text11", "Label43", "Label44"}, oneRing);
    }
}

QString longDate(const QDate& date) {
    // The system locale decides the format, so the printed date can differ between machines.
    return QLocale::system().toString(date, QLocale::LongFormat);
}

} // namespace reports
