#pragma once
// What the interpreter needs of the developer tools above it: the game editor, drawn
// near the end of every display list's full synchronisation and before a paused screen
// update hands the last frame over again. The developer tools' game editor implements it.

namespace Vexo {

struct State;

struct GameEditorView {
    virtual ~GameEditorView() = default;
    /// Draws one frame of the editor's window and applies what changed in it.
    virtual void draw(State& state) = 0;
};

} // namespace Vexo
