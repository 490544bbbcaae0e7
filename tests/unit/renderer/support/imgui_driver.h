#pragma once
// Drives Dear ImGui views without a renderer: a context with a display size and a built
// font atlas, one full-screen window "Test" per frame around the view under test, and the
// mouse and keyboard scripted through the io record. Items are found by their ImGui id
// by moving the mouse over a window until the item reports itself hovered, and the text
// each frame drew is read back from the glyph quads of its draw lists (without spaces,
// which draw nothing; ImGui's own log stops at the end of every popup or window). Text
// inside popups is not read back this way yet: tests check popups through their items.
#include <cfloat>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

namespace test {

class ImGuiDriver {
public:
    /// `width` of the window "Test" at the display's left (0: the whole display); the view
    /// may open windows of its own beside it.
    explicit ImGuiDriver(std::function<void()> view, float width = 0.0f) : view_(std::move(view)), width_(width) {
        previous_ = ImGui::GetCurrentContext();
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1000.0f, 720.0f);
        io.IniFilename = nullptr;
        io.KeyMap[ImGuiKey_Backspace] = BackspaceKey;
        unsigned char* pixels = nullptr;
        int atlasWidth = 0, atlasHeight = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
        for (const ImFontGlyph& glyph : io.Fonts->Fonts[0]->Glyphs) {
            if (glyph.Visible) {
                glyphs_[{glyph.U0, glyph.V0}] = {glyph.U1, glyph.V1, glyph.Y0, char(glyph.Codepoint)};
            }
        }
    }
    ~ImGuiDriver() {
        ImGui::DestroyContext(context_);
        ImGui::SetCurrentContext(previous_);
    }
    ImGuiDriver(const ImGuiDriver&) = delete;
    ImGuiDriver& operator=(const ImGuiDriver&) = delete;

    /// One frame: new frame, the view inside "Test", render. Returns the frame's text.
    const std::string& frame() {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(width_ > 0.0f ? width_ : io.DisplaySize.x, io.DisplaySize.y));
        ImGui::Begin("Test", nullptr, ImGuiWindowFlags_NoSavedSettings);
        view_();
        ImGui::End();
        ImGui::Render();
        readText();
        return text_;
    }
    const std::string& text() const { return text_; }
    /// Whether the last frame drew `part` (compared without its spaces).
    bool shows(std::string part) const {
        std::erase(part, ' ');
        return text_.find(part) != std::string::npos;
    }

    /// The id an item labelled `label` gets inside the scopes `scopes` of `window`.
    static ImGuiID idIn(ImGuiID seed, std::initializer_list<const char*> scopes, const char* label) {
        for (const char* scope : scopes) {
            seed = ImHashStr(scope, 0, seed);
        }
        return ImHashStr(label, 0, seed);
    }
    ImGuiWindow* window(const char* name) const { return ImGui::FindWindowByName(name); }
    ImGuiWindow* testWindow() const { return window("Test"); }
    /// The child window that the item `childId` of the test window opened (a list box).
    ImGuiWindow* childWindow(ImGuiID childId) const {
        for (ImGuiWindow* w : context_->Windows) {
            if (w->ChildId == childId && w->Active) {
                return w;
            }
        }
        return nullptr;
    }

    /// Moves the mouse over `window` until the item `id` is hovered; false when it never is
    /// (absent, or disabled).
    bool hover(ImGuiID id, ImGuiWindow* window) {
        if (window == nullptr) {
            return false;
        }
        ImGuiIO& io = ImGui::GetIO();
        const ImRect area = window->Rect();
        // Every item is at least a text line tall and a check box wide.
        for (float y = area.Min.y + 3.0f; y < area.Max.y; y += 6.0f) {
            for (float x = area.Min.x + 4.0f; x < area.Max.x; x += 14.0f) {
                io.MousePos = ImVec2(x, y);
                frame();
                if (context_->HoveredId == id) {
                    return true;
                }
            }
        }
        return false;
    }
    /// Hovers, presses and releases the item; false when it cannot be hovered.
    bool click(ImGuiID id, ImGuiWindow* window) {
        if (!hover(id, window)) {
            return false;
        }
        ImGuiIO& io = ImGui::GetIO();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
        return true;
    }
    /// Characters typed into the active text field, one frame.
    void type(const char* text) {
        ImGui::GetIO().AddInputCharactersUTF8(text);
        frame();
    }
    void parkMouse() {
        ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        frame();
    }

private:
    struct GlyphEnd {
        float u1, v1;
        float y0; // the glyph's top below its line's top: rows are told apart by the line
        char character;
    };

    // A glyph is a quad whose first corner has the glyph's top-left texture position and
    // whose third has its bottom-right one; runs on different rows are split by newlines.
    void readText() {
        text_.clear();
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
            const ImVector<ImDrawVert>& v = data->CmdLists[l]->VtxBuffer;
            float rowY = -FLT_MAX;
            for (int i = 0; i + 3 < v.Size; ++i) {
                auto found = glyphs_.find({v[i].uv.x, v[i].uv.y});
                if (found == glyphs_.end() || v[i + 2].uv.x != found->second.u1 || v[i + 2].uv.y != found->second.v1) {
                    continue;
                }
                const float lineY = v[i].pos.y - found->second.y0;
                if (lineY > rowY + 4.0f || lineY < rowY - 4.0f) {
                    text_ += '\n';
                    rowY = lineY;
                }
                text_ += found->second.character;
                i += 3;
            }
        }
    }

    static constexpr int BackspaceKey = 8;
    std::map<std::pair<float, float>, GlyphEnd> glyphs_;
    std::function<void()> view_;
    float width_ = 0.0f;
    ImGuiContext* context_ = nullptr;
    ImGuiContext* previous_ = nullptr;
    std::string text_;
};

} // namespace test
