#!/usr/bin/env python3
"""Writes the example home of the Kelvor server into examples/home.

Every text file of the home is code page 866 with CR LF line ends, as the
server reads them; the texts are kept here in UTF-8. The request messages in
netmail/in are stored netmail messages: a 190-byte header, the kludges INTL
and MSGID, the body with CR line ends and a final NUL.

Run it again after changing a text; the generated files are committed.
`make_home.py --lang en` writes the English example home into
examples/home-en instead: the same home with English templates, areas, FAQ
topics and requests, and a language.cfg that makes both programs speak
English.
"""
import os
import shutil
import struct
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
HOME = os.path.join(HERE, "home")

OUR_ADDRESS = (2, 5020, 9999)
SENDER = (2, 5020, 1)


def cp866(text):
    return text.encode("cp866")


def text_file(path, text):
    """Writes `text` (UTF-8 source, LF lines) as code page 866 with CR LF."""
    data = cp866(text).replace(b"\n", b"\r\n")
    write(path, data)


def write(path, data):
    full = os.path.join(HOME, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


CONFIG = """\
; =====================================================================
;  kelvor.cfg - the example configuration of the Kelvor netmail robot
; =====================================================================
; One setting per line: Key=Value. Everything after ";" is a comment.
; Keys are case-insensitive; yes/no values are "yes" or "no".

; Stop at an unknown key or a missing list file. It checks the lines
; after it only, so it comes first.
ExitOnUnknownVar=yes

; Paths. A directory without a drive, such as netmail\\in, lies in the
; home: the directory of this file (KELVOR_HOME). So this home works
; wherever it is copied. Native paths (/srv/fido/netmail) work as well,
; and so do DOS paths of an existing configuration (K:\\FIDO\\IN, with the
; drive mapped by KELVOR_DRIVE_K).

; --- Who the robot is -------------------------------------------------
Address=2:5020/9999
; Names the robot answers to (at most 10).
KvName=Kelvor
KvName=FileServer
; Addresses the robot answers for (at most 20).
KvAddr=2:5020/9999
; Senders that are never answered (at most 20 each).
IgnoreAddr=2:5020/666
IgnoreName=Spam Robot
Origin=Kelvor example station
Tearline=Kelvor 5.0

; --- Whom it answers --------------------------------------------------
; Answer only senders of our own nets (2:5020/...).
SendOtherHost=no
; Refuse mail that came through a gate.
AllowGate=no
IgnoreNoKvAddr=no
; Compare the addressee with KvName without regard to case.
IgnoreCase=yes
; Explain refusals with the KvWrong template.
ReplyWrong=yes
; Accept mail without INTL when its MSGID names the sender.
UseMSGID=yes

; --- Netmail directories (they must exist) ------------------------------
NetmailIn=netmail\\in
NetmailOut=netmail\\out
QueueNetmail=netmail\\queue
; Where long topics are cut into parts.
TempPath=temp
; Mark answered requests instead of deleting them.
KillProcessed=no

; --- Templates (in the home directory) --------------------------------
KvMsg=kvmsg.tpl
KvWrong=kvwrong.tpl
KvHelp=kvhelp.tpl
KvList=kvlist.tpl
KvTopic=kvtopic.tpl
KvQueueMsg=kvqueue.tpl
FaqList=faqlist.txt
; A prepared file list, attached for %list. Without it %list is answered
; with the KvList template and its @kvlist macro.
;FileList=allfiles.lst

; --- File areas ---------------------------------------------------------
; FilePath=directory 'area name' (at most 1000 with IncludeFilePath).
FilePath=files\\soft 'Программы'
FilePath=files\\docs 'Документы'
; Further directories, one a line, kept by another program.
;IncludeFilePath=dirs.lst
; The description file in every file area.
KvIndex=files.bbs
; Put the descriptions of each area into the %list answer.
InsertBBSList=yes
LimitList=no
; Largest file sent, in kilobytes.
MaxFileSize=1024

; --- FAQ topics -----------------------------------------------------------
TopicPath=faq 'Вопросы и ответы'
; Topics longer than this many bytes are sent in parts.
MaxTopicSize=1000
; Faq&File: files and topics, File: files only, Faq: topics only.
ServerMode=Faq&File

; --- Daily limits -----------------------------------------------------------
UseQueue=yes
; Bytes sent per day, in kilobytes (0: no limit).
MaxDaySize=4096
AnswerQueue=yes
AnswerOneTime=no

; --- Statistics and log -------------------------------------------------------
GenerateStat=yes
StatFile=kelvor.sta
CreateLog=yes
; The log is renamed to kv.bak once it is longer than MaxLogSize bytes.
; Never call it kelvor.<anything>: its backup would be kelvor.bak, the
; backup kelconf keeps of this file.
LogName=kv.log
; 0 and 1: normal, 2: more, 3: everything.
LogLevel=2
MaxLogSize=200000

; --- Debugging ------------------------------------------------------------------
; Debug=yes followed by OverwriteDebug writes debug.res while this file is read.
Debug=no
OverwriteDebug=yes
;NextCfg=
"""

KVMSG = """\
Привет, @name!

Вы запросили у @kvnm файл @file - он прикреплен к этому письму.

Описание файла:
@desc
Отправлено @date в @time с адреса @addr.
"""

KVWRONG = """\
Привет, @name!

Ваш запрос "@file" не выполнен:
    @reas

Пошлите письмо к @kvnm на @addr с темой %help, и вы получите справку.
"""

KVHELP = """\
Привет, @name!

Это файловый и FAQ сервер @kvnm на @addr.
Запрос пишется в теме письма к @kvnm, один запрос в письме:

  имя_файла   - прислать файл из файловых областей
  имя_темы    - прислать тему FAQ (длинные темы приходят частями)
  %list       - список файловых областей с описаниями файлов
  %faqs       - список тем FAQ
  %ver        - версия сервера
  %stat       - кто и сколько запрашивал сегодня
  %help       - эта справка

Справка послана @date в @time.
"""

KVLIST = """\
Привет, @name!

Файловые области @kvnm на @addr:
@kvlist
Чтобы получить файл, напишите его имя в теме письма к @kvnm.
"""

KVTOPIC = """\
Привет, @name!

Тема FAQ: @file   @part
------------------------------------------------------------------------
@topic
------------------------------------------------------------------------
Отправлено @date в @time.
"""

KVQUEUE = """\
Привет, @name!

Дневной лимит отправки @kvnm исчерпан. Ваш запрос "@file" поставлен
в очередь и будет выполнен в один из следующих дней.
"""

KVFREQ = """\
Привет, @name!

Ваш мейлер запросил файлы у @kvnm на @addr (@date в @time).
Вот что стало с каждым запрошенным именем:

@reqs
@sent

Посланные файлы пришли в той же сессии. Список всех файлов можно
запросить у мейлера под именем FILES.
"""

FREQ_CFG = """\
; =====================================================================
;  freq.cfg - file requests through the mailer (binkd's exec and SRIF)
; =====================================================================
; binkd hands the request lists it receives to Kelvor:
;   exec "/usr/local/bin/kelvor --srif *S" *.req
; One setting a line, keys without regard to case, words separated by
; blanks. A word that starts with ";" begins a comment. Without this file
; mailer requests are served from the file areas with the defaults.

; --- Magic names ------------------------------------------------------
; Magic NAME PATH [PATH...]: a name that stands for files anywhere.
; A path whose last part holds * or ? sends the newest matching file.
; A path without a drive and root lies in the home (as the directories of
; kelvor.cfg do); a DOS path such as K:\\NODELIST\\NODELIST.* needs its
; drive (KELVOR_DRIVE_K). A path that gives no file is logged at start.
Magic KVTOOLS files\\soft\\kvtools.zip
Magic LATEST files\\docs\\*.txt
Magic ABOUT files\\soft\\readme.txt files\\docs\\request.txt
; FILES is built in: the list of every file offered, with descriptions.

; --- Passwords ----------------------------------------------------------
; Password NAME SECRET: a file name of the areas or a magic name. A magic
; name without a password of its own asks for the password of the file
; or the area it points at.
; AreaPassword DIRECTORY SECRET: every file of that FilePath directory,
; written as in kelvor.cfg (files\\private) or as a DOS or native path.
; A line that names no FilePath directory stops every file request until
; it is mended. A missing or wrong password is answered as a name that
; is not there.
; kvtools.zip, by its name or by the magic name KVTOOLS, is sent only to
; "kvtools.zip !tools" or "KVTOOLS !tools":
Password kvtools.zip tools
;AreaPassword files\\private private
; After this many bad passwords in one request the rest is refused.
BadPasswords 3

; --- Limits -------------------------------------------------------------
; Limit PATTERN [Files N] [Bytes N]: the first rule whose pattern matches
; the caller's main address wins; -1 means no limit. Without a matching
; rule (or for what a rule leaves out): 10 files, 5 MB (5242880 bytes).
Limit 2:5020/* Files 20 Bytes 10485760
Limit * Files 10 Bytes 5242880
; Files one wildcard (* and ?) sends at most.
WildcardFiles 10
; Sessions without a password: allow or refuse.
Unprotected allow

; --- Status report --------------------------------------------------------
; A netmail to the caller that lists what was sent, not found or refused.
Report yes
ReportTemplate kvfreq.tpl
"""

FAQLIST = """\
Темы FAQ, которые знает сервер (имя темы пишется в теме письма):

  intro.txt     - что такое этот сервер
  history.txt   - краткая история сети FidoNet (длинная, приходит частями)
"""

INTRO = """\
Этот сервер отвечает на запросы, написанные в теме письма.
Файлы приходят прикрепленными к ответу, темы FAQ - текстом письма.
"""

HISTORY_PARAGRAPHS = [
    "FidoNet появилась в 1984 году как сеть электронных досок объявлений, "
    "которые по ночам звонили друг другу и передавали почту.",
    "Адрес узла записывается как зона:сеть/узел.пойнт, например 2:5020/9999. "
    "Зона 2 - Европа, сеть 5020 - Москва.",
    "Нетмейл - это личная почта между узлами. Каждое письмо хранится в "
    "отдельном файле *.msg с заголовком длиной 190 байт.",
    "Роботы вроде этого сервера читают входящий нетмейл, находят в теме "
    "письма запрос и отвечают на него новым письмом.",
    "Файл к ответу прикрепляется так: в теме письма стоит путь к файлу, "
    "а мейлер, увидев признак FileAttached, отправляет файл вместе с письмом.",
    "Длинные тексты режутся на части, чтобы каждое письмо оставалось "
    "небольшим: старые мейлеры и тоссеры не любили больших писем.",
]


def history_text(paragraphs):
    lines = []
    for round_ in range(3):
        for i, p in enumerate(paragraphs, 1):
            lines.append("%d.%d. %s" % (round_ + 1, i, p))
            lines.append("")
    return "\n".join(lines)


README = """\
Kelvor example file area
========================
This is a plain text file that the robot sends as a file attach.
Request it by writing readme.txt in the subject of a netmail to Kelvor.
"""

FIDONET_DOC = """\
Как написать запрос роботу Kelvor
---------------------------------
Кому: Kelvor, 2:5020/9999
Тема: имя файла или темы, например readme.txt
"""

SOFT_BBS = """\
readme.txt   О файловой области примеров
kvtools.zip  Утилиты для работы с нетмейлом
             (архив ZIP, пример длинного описания
             в нескольких строках)
"""

DOCS_BBS = """\
request.txt  Как написать запрос роботу
"""


def tools_zip():
    path = os.path.join(HOME, "files", "soft", "kvtools.zip")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        info = zipfile.ZipInfo("kvtools.txt", date_time=(2026, 12, 1, 12, 0, 0))
        z.writestr(info, "Netmail tools would live here.\r\n" * 20)


def msg(from_name, to_name, subject, body_lines, number, msgid):
    """One stored request message from SENDER to OUR_ADDRESS."""
    def field(text, width):
        data = cp866(text)[: width - 1]
        return data + b"\0" * (width - len(data))

    header = b"".join([
        field(from_name, 36),
        field(to_name, 36),
        field(subject, 72),
        field("13 Dec 26  10:00:%02d" % number, 20),
        struct.pack("<13H",
                    0,                # timesRead
                    OUR_ADDRESS[2],   # destNode
                    SENDER[2],        # origNode
                    0,                # cost
                    SENDER[1],        # origNet
                    OUR_ADDRESS[1],   # destNet
                    OUR_ADDRESS[0],   # destZone
                    SENDER[0],        # origZone
                    0,                # destPoint
                    0,                # origPoint
                    0,                # replyTo
                    1 | 256,          # attribute: Private, Local
                    0),               # nextReply
    ])
    assert len(header) == 190
    ours = "%d:%d/%d" % OUR_ADDRESS
    sender = "%d:%d/%d" % SENDER
    body = b"\x01INTL " + cp866(ours + " " + sender) + b"\r"
    body += b"\x01MSGID: " + cp866("%s %08x" % (sender, msgid)) + b"\r"
    for line in body_lines:
        body += cp866(line) + b"\r"
    body += b"\r--- Example editor\r * Origin: Example point (" + cp866(sender) + b")\r\0"
    write(os.path.join("netmail", "in", "%d.msg" % number), header + body)


REQUESTS = [
    # (to, subject, body)
    ("Kelvor", "readme.txt", ["Пришлите, пожалуйста, файл."]),
    ("kelvor", "intro.txt", ["Короткая тема FAQ."]),
    ("FileServer", "history.txt please", ["Длинная тема FAQ, придет частями."]),
    ("Kelvor", "%HELP", ["Как с вами работать?"]),
    ("Kelvor", "%list", ["Что у вас есть?"]),
    ("Kelvor", "nothere.zip", ["Такого файла нет - придет отказ."]),
    ("Kelvor", "%faqs", ["Какие темы FAQ у вас есть?"]),
    ("Kelvor", "%ver", ["Какая у вас версия?"]),
    ("Kelvor", "%stat", ["Кто сегодня запрашивал файлы?"]),
]


RUSSIAN = {
    "KVMSG": KVMSG, "KVWRONG": KVWRONG, "KVHELP": KVHELP, "KVLIST": KVLIST,
    "KVTOPIC": KVTOPIC, "KVQUEUE": KVQUEUE, "KVFREQ": KVFREQ, "FAQLIST": FAQLIST,
    "INTRO": INTRO, "HISTORY_PARAGRAPHS": HISTORY_PARAGRAPHS,
    "FIDONET_DOC": FIDONET_DOC, "SOFT_BBS": SOFT_BBS, "DOCS_BBS": DOCS_BBS,
    "REQUESTS": REQUESTS, "CONFIG": CONFIG, "SENDER_NAME": "Ivan Petrov",
}

ENGLISH = {
    "KVMSG": """\
Hello, @name!

You requested the file @file from @kvnm - it is attached to this message.

Description of the file:
@desc
Sent @date at @time from @addr.
""",
    "KVWRONG": """\
Hello, @name!

Your request "@file" was not done:
    @reas

Send a message to @kvnm at @addr with the subject %help to get the help.
""",
    "KVHELP": """\
Hello, @name!

This is the file and FAQ server @kvnm at @addr.
Write the request in the subject of a message to @kvnm, one request a
message:

  file_name   - send a file of the file areas
  topic_name  - send a FAQ topic (long topics come in parts)
  %list       - the file areas with the descriptions of their files
  %faqs       - the FAQ topics
  %ver        - the version of the server
  %stat       - who requested what today
  %help       - this help

Help sent @date at @time.
""",
    "KVLIST": """\
Hello, @name!

The file areas of @kvnm at @addr:
@kvlist
To get a file, write its name in the subject of a message to @kvnm.
""",
    "KVTOPIC": """\
Hello, @name!

FAQ topic: @file   @part
------------------------------------------------------------------------
@topic
------------------------------------------------------------------------
Sent @date at @time.
""",
    "KVQUEUE": """\
Hello, @name!

The daily sending limit of @kvnm is used up. Your request "@file" is
queued and will be done on one of the next days.
""",
    "KVFREQ": """\
Hello, @name!

Your mailer requested files from @kvnm at @addr (@date at @time).
This is what became of each requested name:

@reqs
@sent

The files sent came in the same session. The list of all files can be
requested from the mailer under the name FILES.
""",
    "FAQLIST": """\
The FAQ topics the server knows (write the topic's name in the subject):

  intro.txt     - what this server is
  history.txt   - a short history of FidoNet (long, comes in parts)
""",
    "INTRO": """\
This server answers requests written in the subject of a message.
Files come attached to the answer, FAQ topics as the text of the message.
""",
    "HISTORY_PARAGRAPHS": [
        "FidoNet began in 1984 as a network of bulletin boards that called "
        "each other at night and passed the mail on.",
        "A node's address is written zone:net/node.point, for example "
        "2:5020/9999. Zone 2 is Europe, net 5020 is Moscow.",
        "Netmail is the private mail between nodes. Each message is kept in "
        "a file *.msg of its own with a header of 190 bytes.",
        "Robots like this server read the incoming netmail, find a request "
        "in the subject of a message and answer it with a new message.",
        "A file is attached to an answer like this: the subject holds the "
        "file's path, and the mailer, seeing the flag FileAttached, sends "
        "the file with the message.",
        "Long texts are cut into parts so that every message stays small: "
        "old mailers and tossers did not like big messages.",
    ],
    "FIDONET_DOC": """\
How to write a request to the robot Kelvor
------------------------------------------
To: Kelvor, 2:5020/9999
Subject: the name of a file or a topic, for example readme.txt
""",
    "SOFT_BBS": """\
readme.txt   About the example file area
kvtools.zip  Tools for netmail
             (a ZIP archive, an example of a long
             description over several lines)
""",
    "DOCS_BBS": """\
request.txt  How to write a request to the robot
""",
    "REQUESTS": [
        ("Kelvor", "readme.txt", ["Please send the file."]),
        ("kelvor", "intro.txt", ["A short FAQ topic."]),
        ("FileServer", "history.txt please", ["A long FAQ topic, comes in parts."]),
        ("Kelvor", "%HELP", ["How do I use you?"]),
        ("Kelvor", "%list", ["What do you have?"]),
        ("Kelvor", "nothere.zip", ["No such file - a refusal comes back."]),
        ("Kelvor", "%faqs", ["Which FAQ topics do you have?"]),
        ("Kelvor", "%ver", ["Which version are you?"]),
        ("Kelvor", "%stat", ["Who requested files today?"]),
    ],
    "CONFIG": CONFIG.replace("'Программы'", "'Software'")
                    .replace("'Документы'", "'Documents'")
                    .replace("'Вопросы и ответы'", "'Questions and answers'"),
    "SENDER_NAME": "John Smith",
}

# The language of each home, its folder and its texts.
HOMES = {"ru": ("home", RUSSIAN), "en": ("home-en", ENGLISH)}


def main(language="ru"):
    global HOME
    folder, texts = HOMES[language]
    HOME = os.path.join(HERE, folder)
    if os.path.isdir(HOME):
        shutil.rmtree(HOME)
    text_file("kelvor.cfg", texts["CONFIG"])
    text_file("kvmsg.tpl", texts["KVMSG"])
    text_file("kvwrong.tpl", texts["KVWRONG"])
    text_file("kvhelp.tpl", texts["KVHELP"])
    text_file("kvlist.tpl", texts["KVLIST"])
    text_file("kvtopic.tpl", texts["KVTOPIC"])
    text_file("kvqueue.tpl", texts["KVQUEUE"])
    text_file("kvfreq.tpl", texts["KVFREQ"])
    text_file("freq.cfg", FREQ_CFG)
    text_file("faqlist.txt", texts["FAQLIST"])
    text_file(os.path.join("faq", "intro.txt"), texts["INTRO"])
    text_file(os.path.join("faq", "history.txt"), history_text(texts["HISTORY_PARAGRAPHS"]))
    text_file(os.path.join("files", "soft", "readme.txt"), README)
    text_file(os.path.join("files", "soft", "files.bbs"), texts["SOFT_BBS"])
    text_file(os.path.join("files", "docs", "request.txt"), texts["FIDONET_DOC"])
    text_file(os.path.join("files", "docs", "files.bbs"), texts["DOCS_BBS"])
    if language != "ru":
        text_file("language.cfg", "; The language of Kelvor's own texts (ru, en); "
                  "KELVOR_LANG wins over it\nLanguage=%s\n" % language)
    tools_zip()
    for n, (to, subject, body) in enumerate(texts["REQUESTS"], 1):
        msg(texts["SENDER_NAME"], to, subject, body, n, 0x1a2b3c00 + n)
    # Directories the server writes into; git keeps them through these files,
    # which the installation and the demo leave out of the homes they make.
    for d in (("netmail", "out"), ("netmail", "queue"), ("temp",)):
        write(os.path.join(*d, ".keep"), b"")


if __name__ == "__main__":
    if sys.argv[1:2] == ["--lang"] and len(sys.argv) == 3 and sys.argv[2] in HOMES:
        main(sys.argv[2])
    elif len(sys.argv) == 1:
        main()
    else:
        sys.exit("usage: make_home.py [--lang ru|en]")
