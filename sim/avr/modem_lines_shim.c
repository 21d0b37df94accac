/* The modem lines a pseudo-terminal lacks, for corvena-avr-rig.
 *
 * A real USB bridge raises DTR and RTS when its port is opened, drops them
 * when it is closed, and sets them as a program asks (TIOCMBIS, TIOCMBIC,
 * TIOCMSET). A pseudo-terminal has no such lines, so a program talking to the
 * rig through one could reset no board. Preloaded into that program
 * (LD_PRELOAD) with CORVENA_RIG_LINES naming the rig's socket (its --lines),
 * this library passes on what the lines of every pseudo-terminal the
 * program opens would do: "D1R1" after an open (DTR and RTS on), "D0R0" at
 * its close, the new state after each change. The calls themselves go
 * through unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#define TRACKED 16

static struct {
    int fd;
    int lines; /* TIOCM_DTR | TIOCM_RTS as the program left them */
} tracked[TRACKED];
static int tracked_count;

static void tell(int lines)
{
    const char* path = getenv("CORVENA_RIG_LINES");
    if (!path || !*path || strlen(path) >= sizeof(((struct sockaddr_un*)0)->sun_path))
        return;
    const int saved = errno;
    const int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s >= 0) {
        struct sockaddr_un to;
        memset(&to, 0, sizeof to);
        to.sun_family = AF_UNIX;
        strcpy(to.sun_path, path);
        char text[8];
        snprintf(text, sizeof text, "D%dR%d", (lines & TIOCM_DTR) ? 1 : 0, (lines & TIOCM_RTS) ? 1 : 0);
        sendto(s, text, strlen(text), 0, (struct sockaddr*)&to, sizeof to);
        close(s);
    }
    errno = saved;
}

static int find(int fd)
{
    for (int i = 0; i < tracked_count; ++i)
        if (tracked[i].fd == fd)
            return i;
    return -1;
}

/* A pseudo-terminal's far end: the major numbers of /dev/pts. */
static int is_pty(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

static void opened(int fd)
{
    if (fd < 0 || !is_pty(fd) || find(fd) >= 0 || tracked_count == TRACKED)
        return;
    tracked[tracked_count].fd = fd;
    tracked[tracked_count].lines = TIOCM_DTR | TIOCM_RTS;
    ++tracked_count;
    tell(TIOCM_DTR | TIOCM_RTS);
}

typedef int (*open_fn)(const char*, int, ...);
typedef int (*close_fn)(int);
typedef int (*ioctl_fn)(int, unsigned long, ...);

static int open_with(const char* name, const char* path, int flags, va_list ap)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE))
        mode = (mode_t)va_arg(ap, int);
    open_fn real = (open_fn)dlsym(RTLD_NEXT, name);
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    const int fd = real(path, flags, mode);
    opened(fd);
    return fd;
}

int open(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const int fd = open_with("open", path, flags, ap);
    va_end(ap);
    return fd;
}

int open64(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const int fd = open_with("open64", path, flags, ap);
    va_end(ap);
    return fd;
}

int close(int fd)
{
    const int at = find(fd);
    if (at >= 0) {
        tracked[at] = tracked[--tracked_count];
        tell(0);
    }
    close_fn real = (close_fn)dlsym(RTLD_NEXT, "close");
    return real ? real(fd) : -1;
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    ioctl_fn real = (ioctl_fn)dlsym(RTLD_NEXT, "ioctl");
    const int result = real ? real(fd, request, arg) : -1;
    const int at = find(fd);
    if (at >= 0 && arg && (request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET)) {
        const int bits = *(const int*)arg;
        int lines = tracked[at].lines;
        if (request == TIOCMBIS)
            lines |= bits;
        else if (request == TIOCMBIC)
            lines &= ~bits;
        else
            lines = bits;
        lines &= TIOCM_DTR | TIOCM_RTS;
        if (lines != tracked[at].lines) {
            tracked[at].lines = lines;
            tell(lines);
        }
    }
    return result;
}
