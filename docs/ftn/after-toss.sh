#!/bin/sh
# Runs Kelvor between tossing and packing, on a node set up as in this
# folder (crashmail.prefs, binkd.cfg, kelvor.cfg under /srv/fido):
#   1. crashmail tosses what binkd received into the netmail directory,
#   2. kelvor answers the requests found there,
#   3. crashmail packs the replies (and the files they attach) for binkd.
# FIDO names another root directory. crashmail is taken from PATH; kelvor is
# the one KELVOR names: the installed copy of this script names the kelvor
# installed with it (cron's PATH holds no /usr/local/bin), this one takes it
# from PATH.
# Exit code: 0 when every step worked, 1 otherwise.
FIDO=${FIDO:-/srv/fido}
KELVOR=${KELVOR:-kelvor}

# Every directory that crashmail.prefs, binkd.cfg and kelvor.cfg of this
# folder name must exist; existing ones are left as they are.
mkdir -p "$FIDO/inbound/insecure" "$FIDO/inbound/partial" "$FIDO/outbound" \
         "$FIDO/netmail" "$FIDO/bad" "$FIDO/tmp" "$FIDO/log" \
         "$FIDO/kelvor/netmail/queue" "$FIDO/kelvor/temp" || exit 1

crashmail SETTINGS "$FIDO/crashmail.prefs" TOSS || exit 1

KELVOR_HOME="$FIDO/kelvor" "$KELVOR" /NOCHECK
rc=$?
case $rc in
  0) echo "kelvor: nothing sent today" ;;
  1) echo "kelvor: replies sent today" ;;
  *) echo "kelvor: ended with exit code $rc, see the log in $FIDO/kelvor" >&2 ;;
esac

# Pack whatever is there, also after a failed run of kelvor.
crashmail SETTINGS "$FIDO/crashmail.prefs" SCAN || exit 1
[ "$rc" -le 1 ]
