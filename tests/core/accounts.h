#pragma once
// Running a piece of a score test as another account, as root can: permission bits then bind as
// they do for an ordinary player.
#include <QList>

#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs body in a child process and gives its exit code, or -1 when the child did not exit (a
// signal ended it). With asUid set, the child first becomes that user (its group the same
// number, plus the extra groups); 99 when it could not.
inline int inChild(const std::function<int()>& body, uid_t asUid = 0, const QList<gid_t>& groups = {})
{
    const pid_t child = ::fork();
    if (child < 0)
        return -2;
    if (child == 0) {
        const std::vector<gid_t> g(groups.begin(), groups.end());
        if (asUid != 0 && (::setgroups(g.size(), g.data()) != 0 || ::setgid(asUid) != 0 || ::setuid(asUid) != 0))
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
