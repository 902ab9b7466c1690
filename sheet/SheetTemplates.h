#pragma once
// Builders of the sheet's object templates ("Sheet/Note Prefabs/...", "Sheet/Sheet Prefabs/...").
// Layouts are in note-local units, fitted to the "Sheet/Sheet Sprites" pictures.
namespace tovrik {

struct SheetTemplates {
    static constexpr const char* NoteEventObject = "Sheet/Note Prefabs/Note Event Object";
    static constexpr const char* RestEventObject = "Sheet/Note Prefabs/Rest Event Object";
    static constexpr const char* Dot = "Sheet/Note Prefabs/Dot";
    static constexpr const char* Flat = "Sheet/Note Prefabs/Flat";
    static constexpr const char* Sharp = "Sheet/Note Prefabs/Sharp";
    static constexpr const char* LineBehind = "Sheet/Note Prefabs/Line Behind";
    static constexpr const char* Tie = "Sheet/Note Prefabs/Tie";
    static constexpr const char* Beam = "Sheet/Note Prefabs/Beam";
    static constexpr const char* Staff = "Sheet/Sheet Prefabs/Staff Prefab";
    static constexpr const char* Separator = "Sheet/Sheet Prefabs/Measure Separator Prefab";
    static constexpr const char* Text = "Sheet/Sheet Prefabs/Text Prefab";
    static constexpr const char* Clef = "Sheet/Sheet Prefabs/Clef Prefab";
    static constexpr const char* OctaveHigher = "Sheet/Sheet Prefabs/Octave Higher Prefab";
    static constexpr const char* RepeatDot = "Sheet/Sheet Prefabs/Repeat Dot Prefab";
    static constexpr const char* ThinLine = "Sheet/Sheet Prefabs/Horizontal Thin Line Prefab";
    static constexpr const char* PlayingStick = "Sheet/Sheet Prefabs/Playing Stick Prefab";

    // Registers every builder once (again after engine::Templates::Clear()).
    static void EnsureRegistered();

    // Draw order of the sheet's parts (higher on top).
    static constexpr int StaffOrder = 0;
    static constexpr int LineOrder = 1;
    static constexpr int FigureOrder = 3;
    static constexpr int MarkerOrder = 6;
};

}  // namespace tovrik
