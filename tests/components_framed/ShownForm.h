#pragma once
// A form for the tests that work controls as an operator does: the test
// places its controls, then Show puts the form up as the active window.

#include "platform/ui/Forms.h"

#include <QApplication>
#include <memory>

struct ShownForm {
    explicit ShownForm(int Width = 400, int Height = 300)
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, Width, Height);
    }
    void Show()
    {
        form->AfterConstruction();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        QApplication::processEvents();
    }
    std::unique_ptr<TForm> form;
};
