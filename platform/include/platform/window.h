/* The platform's opaque window handle; nullptr stands for "no window". */
#ifndef PLATFORM_WINDOW_H
#define PLATFORM_WINDOW_H

typedef struct PlatformWindow *Window;

#endif
