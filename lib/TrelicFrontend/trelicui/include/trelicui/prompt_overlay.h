#pragma once
// The program's one message and question box: a dimmed full-window backdrop with a
// centred box of a header, a body text, a text field when the answer is typed and up to
// two buttons, in a UI context of its own that every prompt reuses. Opening a prompt
// fills it in and shows it over everything else; opening one while another is on screen
// replaces it and runs the replaced prompt's cancel action. A pressed button runs its
// action and hides the prompt, unless the action opened another prompt, which stays.
//
// Locks: every operation suspends the caller's open context and runs under
// ui_state_mutex, as the present thread's per-frame hook holds it while a prompt button
// is pressed. The prompt lock comes last (after the prompt context's own lock) and is
// held only around the prompt's members and elements, so the locks are always taken in
// one order: ui_state_mutex, the prompt context, the prompt lock. Actions run outside
// the prompt lock and may open prompts themselves.
#include <functional>
#include <string>

#include "trelicui/button.h"
#include "trelicui/ui_handles.h"

namespace trelicui {

class Label;
class TextInput;

/// Builds the overlay, hidden; once, after the base style sheet is loaded.
void init_prompt_context();

/// Both buttons; the flag puts the first focus on the cancel button, else the confirm one.
void open_choice_prompt(const std::string& header, const std::string& body, const std::string& confirm_text,
                        const std::string& cancel_text, std::function<void()> confirm_action,
                        std::function<void()> cancel_action, ButtonStyle confirm_style, ButtonStyle cancel_style,
                        bool focus_cancel);
/// The cancel button alone, labelled with the button text and running the action.
void open_info_prompt(const std::string& header, const std::string& body, const std::string& button_text,
                      std::function<void()> action, ButtonStyle style);
/// Both buttons under an empty text field that has the keyboard focus: the confirm button,
/// or Return in the field, runs the confirm action with the field's text.
void open_text_prompt(const std::string& header, const std::string& body, const std::string& confirm_text,
                      const std::string& cancel_text, std::function<void(const std::string&)> confirm_action,
                      std::function<void()> cancel_action);
/// No buttons: the program closes it with close_prompt.
void open_notification(const std::string& header, const std::string& body);
/// When shown: runs the stored cancel action, then hides the prompt.
void close_prompt();
bool is_prompt_open();
/// The open operations' ending: the autofocus element, then the prompt shown, or, when
/// it already is, the replaced action run.
void show_prompt_or_replace(std::function<void()> replaced_action, bool focus_cancel);

// The buttons' pressed callbacks.
void prompt_confirm_pressed();
void prompt_cancel_pressed();

/// "Are you sure you want to quit?": Quit asks the program to end, Cancel does nothing.
void open_quit_game_prompt();

/// The overlay's context and the elements its prompts change (null before init).
struct PromptElements {
    ContextId context;
    Label* header = nullptr;
    Label* body = nullptr;
    TextInput* text_field = nullptr;
    Element* button_row = nullptr;
    Button* confirm_button = nullptr;
    Button* cancel_button = nullptr;
};
PromptElements get_prompt_elements();

} // namespace trelicui
