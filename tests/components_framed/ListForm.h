#pragma once
// A form holding one list of the framed family, 200 x 200 at its corner;
// the beeps the list sounds are counted.

#include "platform/os/Sound.h"
#include "platform/ui/Forms.h"

#include <memory>

template <class T>
struct ListForm {
    ListForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 300);
        list = new T(form.get());
        list->SetParent(form.get());
        list->SetBounds(0, 0, 200, 200);
        form->AfterConstruction();
        SetSoundSink([this](const QString&) { ++beeps; });
    }
    ~ListForm() { SetSoundSink(nullptr); }
    ListForm(const ListForm&) = delete;
    ListForm& operator=(const ListForm&) = delete;
    std::unique_ptr<TForm> form;
    T* list;
    int beeps = 0;
};
