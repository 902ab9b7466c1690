/*
 * Turns a parsed old profile into a new UserProfile. Convert builds a fresh object, copies the
 * fields across one by one and maps the language text through ConvertLanguage. The old profile is
 * only read, and the caller owns the result.
 */
#include "music/profiles/LegacyToNewUserProfile.h"

namespace tovrik {

// The match is exact and case-sensitive, so "DE" falls through to en_gb. Both spellings of the
// Portuguese regions are listed because the text may come with or without an upper-case region.
LanguageZone LegacyToNewUserProfile::ConvertLanguage(std::string_view language) {
    if (language == "de") return LanguageZone::de_de;
    if (language == "es") return LanguageZone::es_es;
    if (language == "fr") return LanguageZone::fr_fr;
    if (language == "pt-br" || language == "pt-BR") return LanguageZone::pt_br;
    if (language == "pt-pt" || language == "pt-PT") return LanguageZone::pt_pt;
    return LanguageZone::en_gb;  // "en-GB", "en-gb" and everything the old versions did not know
}

// A field not listed here keeps the default UserProfile gives it, so one added to both profiles
// must be added here too.
std::unique_ptr<UserProfile> LegacyToNewUserProfile::Convert(const LegacyUserProfile& legacy) {
    auto p = std::make_unique<UserProfile>();
    p->Name = legacy.Name;
    p->Language = ConvertLanguage(legacy.Language);
    p->IsFirstTime = legacy.IsFirstTime;
    p->IsFirstTimeOpenCoverFlow = legacy.IsFirstTimeOpenCoverFlow;
    p->IsFirstTimeBonusMusics = legacy.IsFirstTimeBonusMusics;
    p->DidThisNoteTutorial = legacy.DidThisNoteTutorial;
    p->UseMelody = legacy.UseMelody;
    p->UseBacking = legacy.UseBacking;
    p->UseAmbient = legacy.UseAmbient;
    p->UseSfx = legacy.UseSfx;
    p->NoteDelay = legacy.NoteDelay;
    p->NoteSpeed = legacy.NoteSpeed;
    p->PlayingOctave = legacy.PlayingOctave;
    p->SongLevelProgress = legacy.SongLevelProgress;
    p->SongSublevelProgress = legacy.SongSublevelProgress;
    p->LearnedNotes = legacy.LearnedNotes;
    p->LearnedNotesNoRecorder = legacy.LearnedNotesNoRecorder;
    p->DudadNameDisplay = legacy.DudadNameDisplay;
    p->SelectedMicrophone = legacy.SelectedMicrophone;
    p->SetRecorderType(legacy.GetRecorderType());
    return p;
}

}  // namespace tovrik
