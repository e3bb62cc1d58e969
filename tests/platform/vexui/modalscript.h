#pragma once
// Answers the next modal dialog from a timer: act(dialog) runs once it is up;
// the test fails if no dialog came, or if act left it open.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QDialog*)> act, bool expectClosed = true)
    {
        auto state = m_state;
        state->act = std::move(act);
        state->expectClosed = expectClosed;
        state->clock.start();
        state->poll = std::make_shared<std::function<void()>>();
        // The poll holds its state weakly: a timer still pending when the
        // answer goes finds nothing to do, and nothing keeps itself alive.
        *state->poll = [weak = std::weak_ptr<State>(state)] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (state->clock.elapsed() < 10000)
                    QTimer::singleShot(10, *state->poll);
                return;
            }
            state->seen = true;
            QPointer<QDialog> guard(dialog);
            state->act(dialog);
            if (guard && guard->isVisible()) {
                state->leftOpen = true;
                guard->reject();   // never leave a test waiting
            }
        };
        QTimer::singleShot(0, *state->poll);
    }
    ~ModalAnswer()
    {
        EXPECT_TRUE(m_state->seen) << "no modal dialog appeared";
        if (m_state->expectClosed) {
            EXPECT_FALSE(m_state->leftOpen) << "the dialog was left open";
        }
    }
    bool LeftOpen() const { return m_state->leftOpen; }

private:
    struct State
    {
        std::function<void(QDialog*)> act;
        std::shared_ptr<std::function<void()>> poll;
        QElapsedTimer clock;
        bool seen = false;
        bool leftOpen = false;
        bool expectClosed = true;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
