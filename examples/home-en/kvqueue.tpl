Hello, @name!

The daily sending limit of @kvnm is used up. Your request "@file" is
queued and will be done on one of the next days.
