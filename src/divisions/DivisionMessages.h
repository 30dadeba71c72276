#pragma once

#include <QLatin1StringView>

// Message texts and captions of the divisions window and the readiness checks, each written
// once so the code and its tests share them. Line breaks inside a box are "\n".
namespace msg::divisions {

using T = QLatin1StringView;

inline constexpr T FormCaption{"Divisions Setup"};

// Readiness for divisions
inline constexpr T NoTeams{"This tournament has no teams.  You can't create divisions for a\n"
                           "tournament with no teams.  Please use the teams form to enter\n"
                           "teams for this tournament before creating divisions.  Refer to\n"
                           "the 'Using the Forms' section in the help for more information."};
inline constexpr T NoRegularTeams{"There appears to be an error in some settings for your tournament.\n"
                                  "You have selected regular for this tournament but you have not\n"
                                  "entered any regular teams.  This must be fixed before you can add\n"
                                  "divisions.  Either go to the tournaments form and unselect regular\n"
                                  "for this tournament or go to the teams form and add regular teams\n"
                                  "to this tournament."};
inline constexpr T NoMultibreedTeams{"There appears to be an error in some settings for your tournament.\n"
                                     "You have selected multibreed for this tournament but you have not\n"
                                     "entered any multibreed teams.  This must be fixed before you can\n"
                                     "add divisions.  Either go to the tournaments form and unselect\n"
                                     "multibreed for this tournament or go to the teams form and add\n"
                                     "multibreed teams to this tournament."};
// Readiness for a racing schedule
inline constexpr T DivisionsNotSetUp{"The divisions are not set up correctly for this tournament.\n"
                                     "You can not set up a racing schedule until divisions are set\n"
                                     "up and teams are added to those divisions."};

// A division of the regular or multibreed class chosen while the class has no teams
inline constexpr T NoRegularTeamsInGrid{"There appears to be an error in some settings for your\n"
                                        "tournament.  You have selected regular for this\n"
                                        "tournament but you have not entered any regular teams.\n"
                                        "This must be fixed before you can add divisions.  Either\n"
                                        "go to the tournaments form and unselect regular for\n"
                                        "this tournament or go to the teams form and add regular\n"
                                        "teams to this tournament."};
inline constexpr T NoMultibreedTeamsInGrid{"There appears to be an error in some settings for your\n"
                                           "tournament.  You have selected multibreed for this\n"
                                           "tournament but you have not entered any multibreed teams.\n"
                                           "This must be fixed before you can add divisions.  Either\n"
                                           "go to the tournaments form and unselect multibreed for\n"
                                           "this tournament or go to the teams form and add multibreed\n"
                                           "teams to this tournament."};

// Division counts
inline constexpr T RemovedDivisionQuestion{
    "You have removed one or more divisions which have teams added to them.\n"
    "Those teams will no longer be associated with a division.\n"
    "Are you sure you want to continue?"};

// Formats
inline constexpr T MustSelectDivision{"You must select a division."};

// Teams
inline constexpr T NoTeamsToAdd{"There are no teams to add."};
inline constexpr T TeamAlreadyAdded{"This team has already been added to this division."};

// Save
inline constexpr T MustSelectEvent{"You must select an event number."};
inline constexpr T MustEnterRegularCount{"You must enter the number of regular divisions."};
inline constexpr T MustEnterMultibreedCount{"You must enter the number of multibreed divisions."};
inline constexpr T RegularTeamPrefix{"The regular team "};
inline constexpr T MultibreedTeamPrefix{"The multibreed team "};
inline constexpr T OpenTeamPrefix{"The open team "};
inline constexpr T VeteransTeamPrefix{"The veterans team "};
inline constexpr T AnyTeamPrefix{"The team "};
inline constexpr T NotAddedTail{" has not been added to a division."};
// Our own: a team left in a division above its class's count would be saved without a
// division row, and the schedule would never race it.
inline constexpr T MissingDivisionTail{" is in a division that is no longer listed.  Add it to one of\n"
                                       "the listed divisions before saving."};
inline constexpr T Saved{"The division information has been saved."};
// Our own: the event or a team was deleted in another window while this one showed it.
inline constexpr T EventGone{"The tournament is no longer in the database."};
inline constexpr T TeamGone{"A team of this tournament is no longer in the database: "};

// Tool tips of Show All Events
inline constexpr T ShowPastTip{"Click to show past events."};
inline constexpr T HidePastTip{"Click to hide past events."};

// Division list entries: the class word, then the division number
inline constexpr T RegularDivision{"Regular Division "};
inline constexpr T MultibreedDivision{"Multibreed Division "};
inline constexpr T OpenDivision{"Open Division "};
inline constexpr T VeteransDivision{"Veterans Division "};
inline constexpr T SelectARing{"<select a ring>"};
inline constexpr T RingEntry{"Ring "};

} // namespace msg::divisions
