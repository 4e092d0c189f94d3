#ifndef PLATFORM_EXPORT_H
#define PLATFORM_EXPORT_H

/* Marks the entries a module exports by name; everything else stays hidden. */
#define ORVEN_EXPORT __attribute__((visibility("default")))

#endif
