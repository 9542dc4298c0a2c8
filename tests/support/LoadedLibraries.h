#pragma once
// Whether a shared library whose file name contains the given text is loaded in this process.
#include <cstring>
#include <link.h>

inline bool LibraryLoaded(const char *library)
{
    struct Query {
        const char *name;
        bool found;
    } q{library, false};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *q = static_cast<Query *>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, q->name))
                q->found = true;
            return 0;
        },
        &q);
    return q.found;
}
