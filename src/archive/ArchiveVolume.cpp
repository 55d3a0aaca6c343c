// An SQLite archive in a folder shared over the network is refused for writing.
#include "ArchiveVolume.h"

#include "ArchiveTypes.h"

#include <atomic>

namespace kalvo::archive {

namespace {

std::atomic<VolumeProbe> g_probe{&platform::VolumeOf};

} // namespace

void RefuseNetworkVolume(const ArchiveTarget &target, const platform::Volume &volume)
{
    if (!volume.network)
        return;
    throw ArchiveError(
        QStringLiteral("Archiv %1: schreiben abgelehnt: die Datei liegt auf einem Netzlaufwerk (%2). "
                       "Eine SQLite-Datei in einem freigegebenen Ordner wird beschädigt, wenn mehrere PCs "
                       "hineinschreiben. Für ein gemeinsames Archiv bitte einen PostgreSQL-Server "
                       "angeben (postgresql://benutzer:passwort@server/datenbank); lesen geht weiterhin.")
            .arg(target.Describe(), volume.type));
}

VolumeProbe SetVolumeProbe(VolumeProbe probe)
{
    return g_probe.exchange(probe ? probe : &platform::VolumeOf);
}

platform::Volume ProbeVolume(const QString &path)
{
    return g_probe.load()(path);
}

} // namespace kalvo::archive
