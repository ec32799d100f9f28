Hello, @name!

Your request "@file" was not done:
    @reas

Send a message to @kvnm at @addr with the subject %help to get the help.
