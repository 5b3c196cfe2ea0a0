#pragma once
// TPersistent: the base of objects a caller hands through the library's
// record walks and settings (the walk only passes it back, never owns it).

class TPersistent {
public:
    TPersistent() = default;
    virtual ~TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;
};
