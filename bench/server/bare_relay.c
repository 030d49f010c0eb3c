/* The baseline of the room server's CPU per move: one epoll thread that reads the same
 * frames (login, headed requests with a JSON body found by scanning it), keeps a board per
 * room for the turn order, and writes the same notices, with nothing else: no accounts, no
 * sessions, no timers, no limits. It plays what gridlark-loadgen sends, nothing more.
 * Takes the server's options and ignores them but --port; prints "listening on HOST:PORT". */
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

enum { ROWS = 4, COLS = 7, MAX_ROOMS = 1 << 16, IN_MAX = 65536 };

struct room {
    int table, seats, turn, drawn, used;
    int conn[4];
    unsigned char h[ROWS + 1][COLS], v[ROWS][COLS + 1];
};
struct conn {
    int fd, player, room;
    size_t in_len;
    char in[IN_MAX];
};

static struct room rooms[MAX_ROOMS];
static struct conn** conns;
static int max_conns;

static struct room* room_of_table(int table, int create) {
    unsigned slot = (unsigned)table * 2654435761u % MAX_ROOMS;
    while (rooms[slot].used && rooms[slot].table != table) slot = (slot + 1) % MAX_ROOMS;
    if (!rooms[slot].used && !create) return NULL;
    if (!rooms[slot].used) {
        memset(&rooms[slot], 0, sizeof rooms[slot]);
        rooms[slot].used = 1;
        rooms[slot].table = table;
    }
    return &rooms[slot];
}

static void put(int fd, const char* text, size_t n) {
    while (n > 0) { /* small answers on loopback: the socket buffer takes them */
        ssize_t w = send(fd, text, n, MSG_NOSIGNAL);
        if (w <= 0) return;
        text += w;
        n -= (size_t)w;
    }
}

static void to_room(struct room* r, const char* text, size_t n) {
    for (int i = 0; i < r->seats; ++i) put(conns[r->conn[i]]->fd, text, n);
}

static const char* member(const char* body, const char* key) { /* value after "key": */
    const char* at = strstr(body, key);
    return at ? at + strlen(key) : NULL;
}

static int closes_box(struct room* r, int row, int col) {
    return row >= 0 && row < ROWS && col >= 0 && col < COLS && r->h[row][col] && r->h[row + 1][col] && r->v[row][col] &&
           r->v[row][col + 1];
}

static void on_move(struct conn* c, struct room* r, const char* body) {
    const char* data = member(body, "\"moveData\":\"");
    if (!data || (data[0] != 'H' && data[0] != 'V')) return;
    int row = data[2] - '0', col = data[4] - '0', boxes = 0;
    if (data[0] == 'H') {
        r->h[row][col] = 1;
        boxes = closes_box(r, row - 1, col) + closes_box(r, row, col);
    } else {
        r->v[row][col] = 1;
        boxes = closes_box(r, row, col - 1) + closes_box(r, row, col);
    }
    if (!boxes) r->turn = (r->turn + 1) % r->seats;
    int full = ++r->drawn == (ROWS + 1) * COLS + ROWS * (COLS + 1);
    char out[256];
    int n = snprintf(out, sizeof out,
                     "2802{\"id\":\"r%d\",\"sender\":\"p%d\",\"movedata\":\"%.5s%s\",\"nextturn\":\"p%d\",\"nextturnindex\":%d}",
                     r->table, c->player, data, full ? "-1111-0-0" : "", r->conn[r->turn], r->turn);
    to_room(r, out, (size_t)n);
}

static void on_request(struct conn* c, int code, const char* body) {
    char out[256];
    int n = 0;
    const char* table = member(body, "\"goldenroom\":");
    struct room* r = c->room >= 0 ? &rooms[c->room] : NULL;
    if (code == 4 || code == 6) {
        r = room_of_table(table ? atoi(table) : 0, code == 6);
        if (code == 4 && (!r || r->seats == 0)) {
            n = snprintf(out, sizeof out, "1412{\"result\":1,\"reason\":\"no waiting room\"}");
        } else if (code == 6) {
            n = snprintf(out, sizeof out, "2102{\"roomid\":\"r%d\"}", r->table);
        } else {
            c->room = (int)(r - rooms);
            r->conn[r->seats++] = c->player;
            n = snprintf(out, sizeof out, "1402{\"roomid\":\"r%d\"}", r->table);
        }
    } else if (code == 2) {
        r = room_of_table(table ? atoi(table) : 0, 1);
        c->room = (int)(r - rooms);
        r->conn[r->seats++] = c->player;
        n = snprintf(out, sizeof out, "1202{\"roomid\":\"r%d\"}", r->table);
    } else if (code == 5 && r) {
        n = snprintf(out, sizeof out, "1502{\"playerid\":\"p%d\"}", c->player);
        return to_room(r, out, (size_t)n);
    } else if (code == 9 && r) {
        memset(r->h, 0, sizeof r->h);
        memset(r->v, 0, sizeof r->v);
        r->turn = r->drawn = 0;
        n = snprintf(out, sizeof out, "2402{\"id\":\"r%d\",\"nextturnindex\":0}", r->table);
        return to_room(r, out, (size_t)n);
    } else if (code == 8 && r) {
        return on_move(c, r, body);
    }
    if (n > 0) put(c->fd, out, (size_t)n);
}

/* The end of the JSON object starting at `from`, or 0 while incomplete. */
static size_t object_end(const char* s, size_t from, size_t len) {
    int depth = 0, in_string = 0;
    for (size_t i = from; i < len; ++i) {
        char ch = s[i];
        if (in_string) {
            if (ch == '\\') ++i;
            else if (ch == '"') in_string = 0;
        } else if (ch == '"') in_string = 1;
        else if (ch == '{') ++depth;
        else if (ch == '}' && --depth == 0) return i + 1;
    }
    return 0;
}

static int read_frames(struct conn* c) {
    ssize_t got = recv(c->fd, c->in + c->in_len, IN_MAX - 1 - c->in_len, 0);
    if (got <= 0) return got < 0 && errno == EAGAIN;
    c->in_len += (size_t)got;
    size_t pos = 0;
    for (;;) {
        int login = c->in_len - pos >= 4 && memcmp(c->in + pos, "0000", 4) == 0;
        size_t head = login ? 4 : 14, end;
        if (c->in_len - pos < head || !(end = object_end(c->in, pos + head, c->in_len))) break;
        char keep = c->in[end];
        c->in[end] = 0;
        if (login) {
            char out[96];
            int n = snprintf(out, sizeof out, "1002{\"playersessionid\":%d,\"playerid\":\"p%d\"}", c->player, c->player);
            put(c->fd, out, (size_t)n);
        } else {
            on_request(c, (c->in[pos] - '0') * 10 + (c->in[pos + 1] - '0'), c->in + pos + head);
        }
        c->in[end] = keep;
        pos = end;
    }
    memmove(c->in, c->in + pos, c->in_len - pos);
    c->in_len -= pos;
    return 1;
}

int main(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], "--port") == 0) port = atoi(argv[i + 1]);
    signal(SIGPIPE, SIG_IGN);
    max_conns = 1 << 16;
    conns = calloc((size_t)max_conns, sizeof *conns);
    int lfd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0), one = 1;
    setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    struct sockaddr_in a = {.sin_family = AF_INET, .sin_port = htons((unsigned short)port)};
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(lfd, (struct sockaddr*)&a, sizeof a) != 0 || listen(lfd, SOMAXCONN) != 0) return 1;
    getsockname(lfd, (struct sockaddr*)&a, &len);
    fprintf(stderr, "listening on 127.0.0.1:%d\n", ntohs(a.sin_port));
    int ep = epoll_create1(0);
    struct epoll_event ev = {.events = EPOLLIN, .data.u64 = ~0ull}, events[512];
    epoll_ctl(ep, EPOLL_CTL_ADD, lfd, &ev);
    for (;;) {
        int n = epoll_wait(ep, events, 512, -1);
        for (int i = 0; i < n; ++i) {
            if (events[i].data.u64 == ~0ull) {
                int fd;
                while ((fd = accept4(lfd, NULL, NULL, SOCK_NONBLOCK)) >= 0) {
                    if (fd >= max_conns) { close(fd); continue; }
                    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    struct conn* c = conns[fd] ? conns[fd] : malloc(sizeof *c);
                    c->fd = fd, c->player = fd, c->room = -1, c->in_len = 0;
                    conns[fd] = c;
                    struct epoll_event cev = {.events = EPOLLIN, .data.u64 = (uint64_t)fd};
                    epoll_ctl(ep, EPOLL_CTL_ADD, fd, &cev);
                }
                continue;
            }
            struct conn* c = conns[events[i].data.u64];
            if (!read_frames(c)) {
                epoll_ctl(ep, EPOLL_CTL_DEL, c->fd, NULL);
                close(c->fd);
            }
        }
    }
}
