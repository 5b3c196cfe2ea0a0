#pragma once
// The end of an edit that one of its buttons sits at; the platform's
// buttoned edit and the data-aware edit's button share it, so a window may
// use both.

enum TButtonPosition { bpLeft, bpRight };
