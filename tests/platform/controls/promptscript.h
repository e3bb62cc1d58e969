#pragma once
// Scripts the controls' prompts for one test: each prompt takes the next
// answer; a prompt without an answer fails the test.
#include "platform/controls/controlprompt.h"

#include <QStringList>

#include <deque>
#include <gtest/gtest.h>

class ScriptedPrompts
{
public:
    explicit ScriptedPrompts(std::deque<QMessageBox::StandardButton> answers = {})
        : m_answers(std::move(answers))
    {
        m_old = SetControlPromptHandler([this](const ControlPrompt& p) {
            texts << p.text;
            if (m_answers.empty()) {
                ADD_FAILURE() << "unexpected prompt: " << p.text.toStdString();
                return QMessageBox::Cancel;
            }
            const auto a = m_answers.front();
            m_answers.pop_front();
            return a;
        });
    }
    ~ScriptedPrompts()
    {
        SetControlPromptHandler(m_old);
        EXPECT_TRUE(m_answers.empty()) << "prompts expected but not shown: " << m_answers.size();
    }
    QStringList texts;

private:
    std::deque<QMessageBox::StandardButton> m_answers;
    ControlPromptHandler m_old;
};
