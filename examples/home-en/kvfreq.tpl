Hello, @name!

Your mailer requested files from @kvnm at @addr (@date at @time).
This is what became of each requested name:

@reqs
@sent

The files sent came in the same session. The list of all files can be
requested from the mailer under the name FILES.
