// Elements: the owned tree beside the document's, text applied at the next update,
// conditional styles, the enabled state reaching the children, and the document's
// events translated into the library's.
#include "trelicui/element.h"

#include <gtest/gtest.h>

#include <cmath>

#include "child_process.h"
#include "trelicui/mod_ui_callbacks.h"
#include "ui_test_context.h"
#include "uidoc/key_identifier.h"
#include "uidoc/keywords.h"

namespace element_test {
namespace {

using trelicui::Element;
using trelicui::EventType;
using trelicui::Unit;
using ui_test::RecordingElement;
using uidoc::PropertyId;

// Drives elements through the open context `id` and compares three views of each: the library's
// own tree and style, the document element behind it, and the events a RecordingElement has
// collected. Texts and focus records become visible only after frame(), while style, parent and
// enabled changes show at once. Input comes either from pointer calls on `library`, which hit
// boxes by position, or from dispatch_event on the document element itself. Tests often clear the
// recorded events first, so that a list holds only what the next input caused.
class ElementTest : public ui_test::UiContextTest {};

// A handle on a document element, made through the context like the library's own.
struct Wrapper : Element {
    // Ignores the parent it is handed and attaches to the existing document element, so creating a
    // wrapper adds nothing to the document.
    Wrapper(trelicui::ResourceId id, Element*, uidoc::Element* external) : Element(id, external) {}
};

// Flattens the direct children only: text is copied as it is, and an element becomes its tag in
// angle brackets without its content. An element with no children gives an empty string.
std::string text_of(uidoc::Element* e) {
    std::string out;
    for (int i = 0; i < e->child_count(); ++i) {
        uidoc::Element* c = e->child(i);
        out += c->is_text() ? c->text() : "<" + c->tag() + ">";
    }
    return out;
}

TEST_F(ElementTest, TextIsEscapedAndShownOnlyAfterTheNextUpdate) {
    RecordingElement* label = id.create_element<RecordingElement>(root(), 0u, "p", true);
    label->set_text("old");
    frame();
    // set_text only stores the text, so the document still shows "old" until the frame. The
    // carriage return passes through unchanged; only the line feed turns into a break.
    label->set_text("a<b & \"c\"\nd'\r");
    EXPECT_EQ(text_of(label->get_rml_element()), "old");
    frame();
    // Parsed as markup: the escaped specials come back as text, the line feed as a break.
    EXPECT_EQ(text_of(label->get_rml_element()), "a<b & \"c\"<br>d'\r");

    // Two texts set before one frame do not add up; the last one wins.
    label->set_text("first");
    label->set_text("last");
    frame();
    EXPECT_EQ(text_of(label->get_rml_element()), "last");

    // Unescaped text becomes real markup: the document gets "x" and a b element. The "y" sits
    // inside that element, where text_of does not look.
    label->set_text_unescaped("x<b>y</b>");
    frame();
    EXPECT_EQ(text_of(label->get_rml_element()), "x<b>");

    RecordingElement* plain = id.create_element<RecordingElement>(root(), 0u);
    RecordingElement* inner = id.create_element<RecordingElement>(plain, 0u);
    // `plain` was created without the text flag, so its text is dropped. Applying it would have
    // replaced the child element `inner`.
    plain->set_text("ignored");
    frame();
    ASSERT_EQ(plain->get_rml_element()->child_count(), 1);
    EXPECT_EQ(plain->get_rml_element()->child(0), inner->get_rml_element());
}

TEST_F(ElementTest, ElementsGetTheirTypedIdAndBaseStyle) {
    RecordingElement* first = id.create_element<RecordingElement>(root(), 0u);
    EXPECT_EQ(first->get_resource_id().slot_map_handle, 0x40100001u);
    // The name joins the element's type name and the full handle in decimal, element bit included:
    // 0x40100001 is 1074790401.
    EXPECT_EQ(first->get_id(), "Recording-1074790401");
    EXPECT_EQ(first->get_rml_element()->id(), first->get_id());
    EXPECT_EQ(first->get_rml_element()->parent(), document);
    EXPECT_TRUE(first->get_rml_element()->inline_property(PropertyId::display)->is_keyword(uidoc::kw::display_block));
    EXPECT_TRUE(
        first->get_rml_element()->inline_property(PropertyId::box_sizing)->is_keyword(uidoc::kw::border_box));
    EXPECT_EQ(root()->get_children(), std::vector<Element*>{first});

    first->set_width(10, Unit::Px);
    EXPECT_EQ(first->get_rml_element()->inline_property(PropertyId::width)->number, 10.0f);
    // Unsetting a property that was never set is harmless. After a set and an unset, the value
    // must be gone from both the document element and the element's own style.
    first->unset_left();
    first->set_left(3, Unit::Px);
    first->unset_left();
    EXPECT_EQ(first->get_rml_element()->inline_property(PropertyId::left), nullptr);
    EXPECT_EQ(first->properties().count(PropertyId::left), 0u);

    Element* orphan = id.create_element<Element>(nullptr);
    EXPECT_EQ(orphan->get_rml_element()->parent(), nullptr);

    // The target is stored as "#" and its id, so even an element outside the document can be
    // named.
    first->set_nav(trelicui::NavDirection::Left, orphan);
    EXPECT_EQ(first->get_rml_element()->inline_property(PropertyId::nav_left)->text, "#" + orphan->get_id());
    // enable_focus() puts the left direction back to auto, so a set_nav made before it is lost.
    first->enable_focus();
    EXPECT_TRUE(first->get_rml_element()->inline_property(PropertyId::nav_left)->is_keyword(uidoc::kw::auto_on));
    EXPECT_TRUE(first->get_rml_element()->inline_property(PropertyId::tab_index)->is_keyword(uidoc::kw::auto_on));
}

TEST_F(ElementTest, ChildrenOfTextElementsAndWrappersAreOwnedByTheContext) {
    RecordingElement* label = id.create_element<RecordingElement>(root(), 0u, "p", true);
    RecordingElement* under_label = id.create_element<RecordingElement>(label, 0u);
    // An element created with the text flag does not list children. `under_label` belongs to the
    // context alone, and clearing the label does not reach it.
    EXPECT_TRUE(label->get_children().empty());
    label->clear_children();
    EXPECT_TRUE(id.contains_element(under_label));

    // A handle on a document element the library did not make.
    uidoc::Element* external = document->append_child(document->create_element("div"));
    Element* wrapper = id.create_element<Wrapper>(nullptr, external);
    // The wrapper lists its child like any other element, and the child's document element is
    // placed inside the external one.
    Element* loose = id.create_element<Element>(wrapper);
    EXPECT_EQ(wrapper->get_children(), std::vector<Element*>{loose});
    EXPECT_EQ(loose->get_rml_element()->parent(), external);

    // The context clears both; nothing is left for its destruction to find.
    id.clear_children();
    EXPECT_TRUE(root()->get_children().empty());
    EXPECT_EQ(external->child_count(), 0) << "the loose element went";
    EXPECT_TRUE(id.contains_element(under_label)) << "never a child of anything the context clears";
    EXPECT_EQ(document->child_count(), 1) << "only the external element is left in the document";
}

TEST_F(ElementTest, RemovingAndMovingChildren) {
    RecordingElement* a = id.create_element<RecordingElement>(root(), 0u);
    RecordingElement* b = id.create_element<RecordingElement>(root(), 0u);
    RecordingElement* child = id.create_element<RecordingElement>(a, 0u);
    // `b` is a sibling, not a child of `a`, so the call returns false and leaves both the lists
    // and `b` alone.
    EXPECT_FALSE(a->remove_child(b->get_resource_id(), true));
    EXPECT_EQ(a->get_children().size(), 1u);

    // A move has to change three places together: the old parent's list, the new parent's list,
    // and the position in the document.
    child->set_parent(b);
    EXPECT_TRUE(a->get_children().empty());
    EXPECT_EQ(b->get_children(), std::vector<Element*>{child});
    EXPECT_EQ(child->get_parent(), b);
    EXPECT_EQ(child->get_rml_element()->parent(), b->get_rml_element());

    Element* orphan = id.create_element<Element>(nullptr);
    orphan->set_parent(a);
    EXPECT_EQ(orphan->get_parent(), nullptr) << "an element without a parent is not moved";

    // With false as second argument the child only leaves its parent's list; the resource and its
    // place in the document stay.
    EXPECT_TRUE(b->remove_child(child->get_resource_id(), false));
    EXPECT_TRUE(id.contains_element(child));
    EXPECT_EQ(child->get_rml_element()->parent(), b->get_rml_element());
    // The child has to be listed again first, since remove_child returns false for an element it
    // does not find among its children.
    b->add_child(child);
    EXPECT_TRUE(b->remove_child(child->get_resource_id(), true));
    EXPECT_TRUE(b->get_children().empty());
    EXPECT_EQ(b->get_rml_element()->child_count(), 0);
}

// Run in a child process so that the printed reports can be read from its error output.
TEST(ElementOwnership, ChildrenOfAnotherContextAreReportedAndDetached) {
    const test::ChildResult result = test::run_in_child([] {
        uidoc::Context library("test");
        trelicui::ContextId home = trelicui::create_context(library.create_document());
        trelicui::ContextId away = trelicui::create_context(library.create_document());
        away.open();
        Element* parent = away.create_element<Element>(away.get_document());
        away.close();
        home.open();
        // `home` is open while the parent belongs to `away`, so the parent lists children that are
        // owned by another context.
        Element* first = home.create_element<Element>(parent);
        Element* second = home.create_element<Element>(parent);
        home.close();
        away.open();
        // With `away` open, the parent cannot destroy children owned by `home`. It reports each
        // one and detaches it, leaving no parent pointer and no place in the document behind.
        parent->clear_children();
        EXPECT_EQ(first->get_parent(), nullptr);
        EXPECT_EQ(first->get_rml_element()->parent(), nullptr);
        EXPECT_EQ(second->get_rml_element()->parent(), nullptr);
        away.close();
        home.open();
        // Detached is not destroyed: the element is still held by the context that made it.
        EXPECT_TRUE(home.contains_element(first));
        home.close();
        // The contexts refer to documents of `library`, a local of this function, so they are
        // destroyed before it goes out of scope.
        trelicui::destroy_all_contexts();
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    // The reports number the children and end with the owner's description, which says "not open"
    // because `home` was closed at that point.
    EXPECT_NE(result.err.find("child 1/2 is not owned by the open context (context "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("child 2/2 is not owned by the open context"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("(not open), slot "), std::string::npos) << result.err;
}

TEST_F(ElementTest, ConditionalStylesApplyWhileAllTheirNamesAreEnabled) {
    RecordingElement* e = id.create_element<RecordingElement>(root(), 0u);
    e->set_background_color(trelicui::Color{1, 1, 1, 255});
    trelicui::Style both;
    both.set_background_color(trelicui::Color{9, 9, 9, 255});
    both.set_color(trelicui::Color{7, 7, 7, 255}); // not in the own style
    // Reads the red channel now on the document element, that is, the result of the own and
    // conditional styles together. The own style gives 1, the conditional one 9.
    const auto background = [&] { return e->get_rml_element()->inline_property(PropertyId::background_color)->colour.r; };

    // The name is switched on before the style is added, so add_style has to take names that are
    // already enabled into account. One of two names is not enough, and the background stays 1.
    e->set_style_enabled("hover", true);
    e->add_style(&both, {"hover", "disabled"});
    EXPECT_EQ(background(), 1);
    e->set_style_enabled("disabled", true);
    EXPECT_EQ(background(), 9);
    e->set_style_enabled("hover", true); // already on: nothing at all
    EXPECT_EQ(background(), 9);
    // Losing one name is enough to end the style. The background returns to 1 because the own
    // style has a value for it; the text colour has none there, so 7 remains.
    e->set_style_enabled("hover", false);
    EXPECT_EQ(background(), 1);
    EXPECT_EQ(e->get_rml_element()->inline_property(PropertyId::color)->colour.r, 7) << "not taken back";
    EXPECT_EQ(e->properties().count(PropertyId::color), 0u) << "the own style is unchanged";
    EXPECT_TRUE(e->is_style_enabled("disabled"));
    EXPECT_FALSE(e->is_style_enabled("hover"));

    trelicui::Style twice;
    twice.set_opacity(0.5f);
    // A name listed twice still needs enabling only once; counting it as two separate conditions
    // would leave the style waiting forever.
    e->add_style(&twice, {"focus", "focus"});
    e->set_style_enabled("focus", true);
    EXPECT_FLOAT_EQ(e->get_rml_element()->inline_property(PropertyId::opacity)->number, 0.5f);
}

TEST_F(ElementTest, DisablingReachesTheChildrenOnce) {
    const uint32_t mask = trelicui::event_mask(EventType::Enable);
    RecordingElement* parent = id.create_element<RecordingElement>(root(), mask);
    RecordingElement* child = id.create_element<RecordingElement>(parent, mask);
    // One call on the parent marks both elements, and each gets a single Enable event with active
    // set to false.
    parent->set_enabled(false);
    for (RecordingElement* e : {parent, child}) {
        EXPECT_TRUE(e->get_rml_element()->has_attribute("disabled"));
        ASSERT_EQ(e->count(EventType::Enable), 1);
        EXPECT_FALSE(std::get<trelicui::EventEnable>(e->events.back().variant).active);
        EXPECT_FALSE(e->is_enabled());
    }
    // The child is already disabled through its parent, so its effective state does not change and
    // no event is sent. The call is still remembered.
    child->set_enabled(false);
    EXPECT_EQ(child->count(EventType::Enable), 1);
    // The child's own setting now keeps it disabled, so it gets no event and its attribute stays,
    // while the parent is enabled again.
    parent->set_enabled(true);
    EXPECT_EQ(child->count(EventType::Enable), 1);
    EXPECT_TRUE(child->is_disabled());
    EXPECT_TRUE(child->get_rml_element()->has_attribute("disabled"));
    EXPECT_FALSE(parent->get_rml_element()->has_attribute("disabled"));
    EXPECT_TRUE(std::get<trelicui::EventEnable>(parent->events.back().variant).active);
    // A new element starts enabled whatever its parent is.
    parent->set_enabled(false);
    RecordingElement* late = id.create_element<RecordingElement>(parent, mask);
    EXPECT_FALSE(late->is_disabled());
}

TEST_F(ElementTest, ClicksBubbleWhileHoverStaysAtItsTarget) {
    const uint32_t mask = trelicui::events(EventType::Click, EventType::Hover, EventType::MouseButton);
    // The outer box covers 0 to 80 and the inner one 10 to 30 in both directions. So 15,15 lies in
    // both, 60,60 only in the outer box, and 150,150 in neither.
    RecordingElement* outer = box(nullptr, mask, 0, 0, 80);
    RecordingElement* inner = box(outer, mask, 10, 10, 20);
    frame();
    // The first frame delivered an Update to each box; without clearing, it would stand at the
    // head of the lists compared below.
    outer->events.clear();
    inner->events.clear();
    library.process_mouse_move(15, 15);
    library.process_mouse_button_down(0);
    library.process_mouse_button_up(0);
    EXPECT_EQ(inner->kinds(),
              (std::vector<EventType>{EventType::Hover, EventType::MouseButton, EventType::MouseButton, EventType::Click}));
    // The pointer over the inner box is over the outer one too: each hears its own hover.
    EXPECT_EQ(outer->kinds(),
              (std::vector<EventType>{EventType::Hover, EventType::MouseButton, EventType::MouseButton, EventType::Click}));
    const auto& click = std::get<trelicui::EventClick>(outer->events.back().variant);
    EXPECT_FLOAT_EQ(click.x, 15.0f);
    EXPECT_FLOAT_EQ(click.y, 15.0f);
    // Index 0 is the hover, so the press is at 1 and the release at 2.
    EXPECT_TRUE(std::get<trelicui::EventMouseButton>(inner->events[1].variant).pressed);
    EXPECT_FALSE(std::get<trelicui::EventMouseButton>(inner->events[2].variant).pressed);

    // Off the inner box but still over the outer one: only the inner hover ends.
    library.process_mouse_move(60, 60);
    EXPECT_EQ(inner->kinds().back(), EventType::Hover);
    EXPECT_FALSE(std::get<trelicui::EventHover>(inner->events.back().variant).active);
    EXPECT_EQ(outer->kinds().back(), EventType::Click);
    library.process_mouse_move(150, 150);
    EXPECT_EQ(outer->kinds().back(), EventType::Hover);
    EXPECT_FALSE(std::get<trelicui::EventHover>(outer->events.back().variant).active);

    // An extra mouse button makes no event.
    const size_t before = outer->events.size();
    // Dispatched straight at the element, with a position inside it, so that the button number is
    // the only reason for the event to be dropped.
    uidoc::EventParameters extra{{"button", 3}, {"mouse_x", 60.0f}, {"mouse_y", 60.0f}};
    outer->get_rml_element()->dispatch_event("mousedown", extra);
    EXPECT_EQ(outer->events.size(), before);
}

TEST_F(ElementTest, KeysGiveNavigateOrMenuActions) {
    RecordingElement* e =
        id.create_element<RecordingElement>(root(), trelicui::events(EventType::Navigate, EventType::MenuAction));
    const auto press = [&](int key) {
        // Cleared for each key, so that index 0 is always the event of the key just pressed.
        e->events.clear();
        e->get_rml_element()->dispatch_event("keydown", {{"key_identifier", key}});
        return e->kinds();
    };
    EXPECT_EQ(press(uidoc::key_left), std::vector<EventType>{EventType::Navigate});
    EXPECT_EQ(std::get<trelicui::EventNavigate>(e->events[0].variant).direction, trelicui::NavDirection::Left);
    press(uidoc::key_down);
    EXPECT_EQ(std::get<trelicui::EventNavigate>(e->events[0].variant).direction, trelicui::NavDirection::Down);
    EXPECT_EQ(press(uidoc::key_return), std::vector<EventType>{EventType::MenuAction});
    EXPECT_EQ(std::get<trelicui::EventMenuAction>(e->events[0].variant).action, trelicui::MenuAction::Accept);
    // Adding 256 leaves the low 8 bits as they were, so the key still counts as return.
    EXPECT_EQ(press(uidoc::key_return + 256), std::vector<EventType>{EventType::MenuAction}) << "low 8 bits";
    EXPECT_TRUE(press(uidoc::key_space).empty());

    // An arrow key is a Navigate event only. Without a listener for that, it is dropped and not
    // turned into a menu action.
    RecordingElement* menu_only = id.create_element<RecordingElement>(root(), trelicui::event_mask(EventType::MenuAction));
    menu_only->get_rml_element()->dispatch_event("keydown", {{"key_identifier", int(uidoc::key_up)}});
    EXPECT_TRUE(menu_only->events.empty());
}

TEST_F(ElementTest, FocusTextAndDragAreTranslated) {
    const uint32_t mask = trelicui::events(EventType::Focus, EventType::Text, EventType::Drag);
    RecordingElement* field = id.create_element<RecordingElement>(root(), mask, "input");
    field->enable_focus();
    frame();
    // Removes the Update of the frame above, so that focusing has to yield exactly one event.
    field->events.clear();
    ASSERT_TRUE(field->focus());
    EXPECT_EQ(field->kinds(), std::vector<EventType>{EventType::Focus});
    EXPECT_EQ(root()->last_focused(), nullptr);
    frame();
    EXPECT_EQ(root()->last_focused(), field) << "recorded at the update after the focus";
    EXPECT_EQ(id.get_last_focused_element(), field);

    // The first change event has no value to report and is dropped; after set_input_text the same
    // event carries "typed".
    field->get_rml_element()->dispatch_event("change", {});
    EXPECT_EQ(field->count(EventType::Text), 0) << "no value attribute";
    field->set_input_text("typed");
    field->get_rml_element()->dispatch_event("change", {});
    EXPECT_EQ(std::get<trelicui::EventText>(field->events.back().variant).text, "typed");
    EXPECT_EQ(field->get_input_text(), "typed");

    field->get_rml_element()->dispatch_event("dragstart", {{"mouse_x", 4.0f}});
    EXPECT_EQ(std::get<trelicui::EventDrag>(field->events.back().variant).phase, trelicui::DragPhase::Start);
    // Losing focus arrives as a Focus event as well, told apart only by active being false.
    field->blur();
    EXPECT_FALSE(std::get<trelicui::EventFocus>(field->events.back().variant).active);
}

TEST_F(ElementTest, HandlersRunInTheElementsContextAndModCallbacksAreQueued) {
    struct Opening : RecordingElement {
        using RecordingElement::RecordingElement;
        void process_event(const trelicui::Event& event) override {
            RecordingElement::process_event(event);
            // Notes which context is current while the handler runs, to be compared after the
            // dispatch.
            seen = trelicui::get_current_context();
        }
        trelicui::ContextId seen;
    };
    Opening* e = id.create_element<Opening>(root(), trelicui::event_mask(EventType::Click));
    e->register_callback(id, 0x80001234u, 77);
    // The element's context is closed and another one is open when the click arrives. The dispatch
    // has to switch to the element's context for the handler and then bring the other one back.
    id.close();
    trelicui::ContextId other = trelicui::create_context(nullptr);
    other.open();
    e->get_rml_element()->dispatch_event("click", {{"mouse_x", 2.0f}});
    EXPECT_EQ(e->seen, id);
    EXPECT_EQ(trelicui::get_current_context(), other) << "the suspended context is back";
    other.close();
    trelicui::destroy_context(other);
    id.open();

    QueuedCallback queued;
    // The mod callback is not called during the dispatch; it waits in a queue shared by the
    // program. The entry carries a copy of the event and all that was registered, and the second
    // try_dequeue shows that one click queues one entry.
    ASSERT_TRUE(trelicui::mod_ui_callback_queue.try_dequeue(queued));
    EXPECT_EQ(queued.event.type, EventType::Click);
    EXPECT_EQ(queued.resource, e->get_resource_id());
    EXPECT_EQ(queued.callback.guest_function, 0x80001234u);
    EXPECT_EQ(queued.callback.userdata, 77u);
    EXPECT_EQ(queued.callback.context, id);
    EXPECT_FLOAT_EQ(std::get<trelicui::EventClick>(queued.event.variant).x, 2.0f);
    EXPECT_FALSE(trelicui::mod_ui_callback_queue.try_dequeue(queued));
}

TEST_F(ElementTest, InputValuesAndSelects) {
    struct Valued : Element {
        using Element::Element;
        // The typed getters below all read through this override, so setting `value` is enough to
        // feed them any kind of number.
        trelicui::ElementValue get_input_value() override { return value; }
        trelicui::ElementValue value;
    };
    Valued* v = id.create_element<Valued>(root());
    v->value = 2.75;
    EXPECT_EQ(v->get_input_value_u32(), 2u);
    EXPECT_FLOAT_EQ(v->get_input_value_float(), 2.75f);
    // -1.5 is cut to -1, whose low 32 bits are 0xFFFFFFFF.
    v->value = -1.5f;
    EXPECT_EQ(v->get_input_value_u32(), 0xFFFFFFFFu) << "toward zero, then the low 32 bits";
    // Converting NaN to an integer is undefined in C++, so it needs a fixed result; here it is
    // 0xFFFFFFFF, while an empty value gives 0.
    v->value = std::nan("");
    EXPECT_EQ(v->get_input_value_u32(), 0xFFFFFFFFu);
    v->value = uint32_t{7};
    EXPECT_DOUBLE_EQ(v->get_input_value_double(), 7.0);
    v->value = std::monostate{};
    EXPECT_EQ(v->get_input_value_u32(), 0u);

    Element* select = id.create_element<Element>(root(), 0u, std::string("select"));
    // `v` is not a select element, so no option is made and the caller gets null.
    EXPECT_EQ(v->add_select_option("x", "x"), nullptr);
    Element* option = select->add_select_option("Two", "2");
    ASSERT_NE(option, nullptr);
    select->add_select_option("Three", "3");
    frame();
    // Selection goes by the option's value, not by its label "Three", and get_input_text returns
    // that same value.
    select->set_select_value("3");
    EXPECT_EQ(select->get_input_text(), "3");
    EXPECT_EQ(option->get_input_text(), "2");
}

TEST_F(ElementTest, NavigationContainersCollectTheirNestedContainers) {
    Element* menu = id.create_element<Element>(root());
    menu->set_as_navigation_container(trelicui::NavigationType::Horizontal);
    // `plain` is no container, so the search passes through it and finds `row`. At a container it
    // stops: the root lists `menu` but not the `row` inside it.
    Element* plain = id.create_element<Element>(menu);
    Element* row = id.create_element<Element>(plain);
    row->set_as_navigation_container(trelicui::NavigationType::Spatial);
    EXPECT_EQ(menu->navigation_list(), std::vector<Element*>{row});
    EXPECT_EQ(root()->navigation_list(), std::vector<Element*>{menu});
    EXPECT_EQ(root()->get_navigation_type(), trelicui::NavigationType::Vertical);
}

TEST(MenuActions, KeysAndGameInputs) {
    EXPECT_EQ(trelicui::get_menu_action_for_key(72), trelicui::MenuAction::Accept);
    EXPECT_EQ(trelicui::get_menu_action_for_key(17), trelicui::MenuAction::Apply);
    EXPECT_EQ(trelicui::get_menu_action_for_key(123), trelicui::MenuAction::TabRight);
    // A key without an entry gives None, and None in turn maps to no_game_input rather than to a
    // real input number.
    EXPECT_EQ(trelicui::get_menu_action_for_key(90), trelicui::MenuAction::None);
    EXPECT_EQ(trelicui::get_game_input_for_menu_action(trelicui::MenuAction::Toggle), 18u);
    EXPECT_EQ(trelicui::get_game_input_for_menu_action(trelicui::MenuAction::None), trelicui::no_game_input);
    // The table is also read by position, so reordering its entries changes what index 2 yields.
    EXPECT_EQ(trelicui::menu_action_table[2].action, trelicui::MenuAction::Back);
    EXPECT_EQ(trelicui::menu_action_table[2].sdl_keycode, 0x4000006A);
}

} // namespace
} // namespace element_test
