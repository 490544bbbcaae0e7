// The inspector's window: every 2D element of the shown frame in a table, filtered by
// a piece of text, outlined over the game when hovered or selected, retagged from a
// class dropdown. The lock is taken only for copies and table changes, never while
// ImGui draws.
#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include <imgui.h>

#include "qev/hud/hud_classifier.h"
#include "qev/hud_inspector/hud_inspector.h"

namespace qev {

namespace {

// With ImGui's default packing the bytes run alpha, blue, green, red from the top, so this is
// alpha 255, blue 60, green 230, red 255.
constexpr ImU32 HoveredOutline = 0xff3ce6ff;  // opaque yellow
constexpr ImU32 SelectedOutline = 0xdcffc850; // light blue, alpha 220

// Matching is case-sensitive and tests each text separately, so a filter cannot span two keys. The
// coordinates count as one text: an element at x 0 to 32 and y 200 to 216 gives "0..32 200..216",
// which the filter "32 200" matches.
bool rowMatches(const HudElement& element, const std::string& filter) {
    if (filter.empty()) {
        return true;
    }
    char span[96];
    std::snprintf(span, sizeof span, "%.0f..%.0f %.0f..%.0f", element.left, element.right, element.top, element.bottom);
    for (const std::string* text : {&element.primaryKey, &element.secondaryKey, &element.kind}) {
        if (text->find(filter) != std::string::npos) {
            return true;
        }
    }
    return std::strstr(span, filter.c_str()) != nullptr;
}

// The element's rectangle over the game: the 320 x 240 frame maps onto a 4:3 area as
// high as the main viewport, placed as its class places it in the widened picture.
void outline(const HudElement& element, int32_t effectiveClass, ImU32 colour) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // In a 1280 x 720 viewport the area is 960 wide and starts 160 in from the left; HudLeft moves
    // that start to 0, HudRight to 320, and HudStretch widens the area to 1280. An x of 80
    // therefore lands at 400 when centred, 240 on the left, 560 on the right and 320 when
    // stretched. Classes not named here are drawn centred.
    float areaWidth = viewport->Size.y * 4.0f / 3.0f;
    float areaLeft = viewport->Pos.x + (viewport->Size.x - areaWidth) * 0.5f;
    if (effectiveClass == HudLeft) {
        areaLeft = viewport->Pos.x;
    } else if (effectiveClass == HudRight) {
        areaLeft = viewport->Pos.x + viewport->Size.x - areaWidth;
    } else if (effectiveClass == HudStretch) {
        areaWidth = viewport->Size.x;
        areaLeft = viewport->Pos.x;
    }
    const float scaleY = viewport->Size.y / 240.0f;
    const ImVec2 min(element.left * areaWidth / 320.0f + areaLeft, element.top * scaleY + viewport->Pos.y);
    const ImVec2 max(element.right * areaWidth / 320.0f + areaLeft, element.bottom * scaleY + viewport->Pos.y);
    ImGui::GetForegroundDrawList()->AddRect(min, max, colour, 0.0f, 0, 2.5f);
}

} // namespace

// The caller must hold mutex_. Keys are tried in the same order as in lookup, so the window shows
// the override that the renderer gets. The separate found flag is needed because an override may
// equal the captured class.
int32_t HudInspector::overrideOfLocked(const HudElement& element, bool& found) const {
    for (const std::string* key : {&element.primaryKey, &element.secondaryKey}) {
        if (const auto hit = overrideTags_.find(*key); hit != overrideTags_.end()) {
            found = true;
            return hit->second;
        }
    }
    found = false;
    return element.hudClass;
}

void HudInspector::draw() {
    HudFrame frame;
    bool hold = false;
    std::string filter;
    int32_t selectedRow = -1;
    {
        // The lock ends with this block because mutex_ is not recursive: save, clearOverrides and
        // the retagging calls below lock it themselves and would deadlock if it were still held.
        const std::lock_guard lock(mutex_);
        frame = hold_ ? held_ : published_;
        hold = hold_;
        filter = filterText_;
        selectedRow = selectedRow_;
    }

    ImGui::SetNextWindowSize(ImVec2(720.0f, 520.0f), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Vantor Rally Grand Tour HUD")) {
        // ImGui requires End even when Begin returns false. Leaving here skips the write-back
        // below, so filter and selection survive while the window is collapsed.
        ImGui::End();
        return;
    }
    ImGui::Text("state %u   frame %" PRIu64 "   %zu elements", frame.state, frame.frameNumber, frame.elements.size());
    ImGui::TextDisabled("F1 closes this menu. Vexo's own pause (Debugger tab) freezes the");
    ImGui::TextDisabled("game; Hold keeps this list on one frame while the game runs on.");

    if (ImGui::Checkbox("Hold this frame", &hold)) {
        const std::lock_guard lock(mutex_);
        // Copies the frame published at the moment of the click, which may be newer than the one
        // drawn in this pass; the held list appears from the next draw. Unticking leaves held_ as
        // it is, and later draws go back to published_.
        if (hold) {
            held_ = published_;
        }
        hold_ = hold;
    }
    ImGui::SameLine();
    if (ImGui::Button("Save to hud.json")) {
        save();
    }
    ImGui::SameLine();
    if (ImGui::Button("Clear overrides")) {
        clearOverrides();
    }
    // Read after the buttons, so the outcome of a click shows in the same pass.
    const std::string status = statusMessage();
    if (!status.empty()) {
        ImGui::TextDisabled("%s", status.c_str());
    }

    // ImGui edits a local buffer, since the member may only be touched under the lock. An edit
    // reaches filter at once and so already narrows the rows drawn below.
    char filterText[FilterSize] = {};
    std::snprintf(filterText, sizeof filterText, "%s", filter.c_str());
    ImGui::SetNextItemWidth(220.0f);
    if (ImGui::InputTextWithHint("filter", "part of an identity", filterText, sizeof filterText)) {
        filter = filterText;
    }
    ImGui::Separator();

    drawRows(frame, filter, selectedRow);
    ImGui::End();

    const std::lock_guard lock(mutex_);
    std::snprintf(filterText_, sizeof filterText_, "%s", filter.c_str());
    selectedRow_ = selectedRow;
}

void HudInspector::drawRows(const HudFrame& frame, const std::string& filter, int32_t& selectedRow) {
    constexpr ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_ScrollY;
    // Unlike Begin and End, EndTable may only be called when BeginTable returned true.
    if (!ImGui::BeginTable("elements", 6, flags)) {
        return;
    }
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("#", ImGuiTableColumnFlags_WidthFixed, 28.0f);
    ImGui::TableSetupColumn("identity", ImGuiTableColumnFlags_WidthStretch, 2.0f);
    ImGui::TableSetupColumn("kind", ImGuiTableColumnFlags_WidthFixed, 48.0f);
    ImGui::TableSetupColumn("x", ImGuiTableColumnFlags_WidthFixed, 86.0f);
    ImGui::TableSetupColumn("y", ImGuiTableColumnFlags_WidthFixed, 86.0f);
    ImGui::TableSetupColumn("class", ImGuiTableColumnFlags_WidthFixed, 118.0f);
    ImGui::TableHeadersRow();

    // The selection is an index, not an identity. With row 40 selected, a new frame of 30 elements
    // clears it, while one of 50 keeps row 40 selected whatever element is there now.
    if (selectedRow >= static_cast<int64_t>(frame.elements.size())) {
        selectedRow = -1;
    }
    int32_t hoveredRow = -1;
    for (size_t i = 0; i < frame.elements.size(); ++i) {
        const HudElement& element = frame.elements[i];
        if (!rowMatches(element, filter)) {
            continue;
        }
        // The row number is the index in the unfiltered frame, so filtering changes neither the
        // selection nor the ImGui IDs.
        const int32_t row = static_cast<int32_t>(i);
        // Every row uses the label "##class" for its combo, and this ID keeps them apart. It is
        // pushed after the filter's continue, so each push meets its pop.
        ImGui::PushID(row);
        bool overridden = false;
        int32_t effectiveClass = element.hudClass;
        {
            const std::lock_guard lock(mutex_);
            effectiveClass = overrideOfLocked(element, overridden);
        }
        // Taken before the click is handled, so a newly selected row gets its highlight and
        // outline on the next draw.
        const bool wasSelected = row == selectedRow;

        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        char label[24];
        std::snprintf(label, sizeof label, "%zu", i);
        // The selectable spans all columns; allowing overlap lets the combo in the last column
        // still take the mouse.
        if (ImGui::Selectable(label, wasSelected,
                              ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap)) {
            selectedRow = wasSelected ? -1 : row;
        }
        if (ImGui::IsItemHovered()) {
            hoveredRow = row;
        }
        ImGui::TableSetColumnIndex(1);
        ImGui::Text("%s  %s", element.primaryKey.c_str(), element.secondaryKey.c_str());
        ImGui::TableSetColumnIndex(2);
        ImGui::TextUnformatted(element.kind.c_str());
        ImGui::TableSetColumnIndex(3);
        ImGui::Text("%.0f..%.0f", element.left, element.right);
        ImGui::TableSetColumnIndex(4);
        ImGui::Text("%.0f..%.0f", element.top, element.bottom);

        ImGui::TableSetColumnIndex(5);
        // The combo fills the column, leaving room for the override's marker when there is one.
        const float marker = ImGui::CalcTextSize("*").x + ImGui::GetStyle().ItemSpacing.x;
        // A negative width is measured back from the right edge, so -FLT_MIN fills the column and
        // -marker leaves just enough for the asterisk.
        ImGui::SetNextItemWidth(overridden ? -marker : -FLT_MIN);
        if (ImGui::BeginCombo("##class", hud_class_name(effectiveClass))) {
            if (ImGui::Selectable("as classified", !overridden)) {
                removeOverrides(element.primaryKey, element.secondaryKey);
            }
            for (int32_t hudClass = 0; hudClass < HudClassCount; ++hudClass) {
                if (ImGui::Selectable(hud_class_name(hudClass), overridden && effectiveClass == hudClass)) {
                    // Only the primary key is written. As it is tried first, the new choice also
                    // outranks an override already stored under the secondary key.
                    setOverride(element.primaryKey, hudClass);
                }
            }
            ImGui::EndCombo();
        }
        if (overridden) {
            ImGui::SameLine();
            ImGui::TextDisabled("*");
        }

        // Hovering takes precedence over selection, so a row that is both gets a single outline.
        if (hoveredRow == row) {
            outline(element, effectiveClass, HoveredOutline);
        } else if (wasSelected) {
            outline(element, effectiveClass, SelectedOutline);
        }
        ImGui::PopID();
    }
    ImGui::EndTable();
}

} // namespace qev
